// A seeded bot that plays the whole program in-process on the headless kit:
// it starts games from the title menu, flies, fires, steers for bonus shells
// now and then, pauses now and then, and starts a new game whenever one ends.
// After every flip it checks the game's records and pools; at the end it
// hashes them, so two runs can be compared.
#pragma once

#include <cstdint>
#include <string>

struct SoakOptions {
  uint32_t seed = 1;       // the bot's own generator; the game's Random() is untouched
  int frames = 200000;     // flips before the bot closes the window
  int pauseEvery = 6000;   // mean game frames between two pauses; 0 never pauses
  int firstPause = 0;      // game frame of a game's first pause; 0 picks one at random
  bool keepLives = false;  // lives topped up to 10 every frame: one endless game
  // Called at the end of every flip after the bot's own step (may be null).
  void (*afterFrame)() = nullptr;
};

struct SoakResult {
  int exitStatus = -1;  // GameEntry's
  int framesRun = 0;    // flips seen
  std::string failure;  // first broken rule, with its frame; empty when none
  int games = 0;        // games started
  int gameOvers = 0;    // games that reached 0 lives
  int pauses = 0;
  int shellsCollected = 0;  // power, speed and life shells seen taking effect
  int32_t bestScore = 0;
  int bestWave = 0;
  int maxAliens = 0, maxAlienShots = 0, maxHeroShots = 0, maxBonuses = 0;
  int maxParticles = 0, maxPopups = 0, maxTrail = 0;
  uint64_t finalHash = 0;  // GameState, the pools and the trail after the last frame
};

// Puts every program-wide record back as a fresh process has it, with a new
// HOME, then runs GameEntry under the bot.
SoakResult RunSoak(const SoakOptions &options);

// Frames from QUILBARA_SOAK_FRAMES when set (sanitizer builds shorten the
// soak through it), else the given default.
int SoakFrames(int fallback);

// True while the bot's own step runs inside a flip (its allocations are the
// test's, not the game's).
extern bool soakBotBusy;

// The bot's view of the current frame, for afterFrame callbacks.
bool SoakInGame();
bool SoakPaused();
int SoakGameFrames();  // frames of the current game so far, pauses left out
