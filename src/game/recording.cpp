/*
 * Captures the state a game starts from, then passes the held keys at each point the input
 * observer reports to the replay writer, which codes them into recordedGame. RecordingBegin has to
 * run before the game changes that state. RecordingEnd closes the stream and copies score and wave
 * from GameState, so it has to run before those are reset. Points heard outside that pair are
 * ignored.
 */
#include "game/recording.h"

#include <cstring>

#include "base/game_state.h"
#include "base/random.h"
#include "base/run_state.h"
#include "base/sound_bank.h"
#include "kit/input.h"
#include "kit/sound.h"

GameReplay recordedGame;

static bool recordingOn;
// Between RecordingBegin and RecordingEnd.
static bool recording;
// A finished recording not yet taken by the shell.
static bool waiting;
static ReplayInputWriter writer;

// Bit i stands for kReplayKeys[i], so Left (0) and Space (4) held give 1 + 16 = 17.
uint16_t ReplayKeyBits(const bool *keys, bool quit) {
  uint16_t bits = 0;
  for (int i = 0; i < kReplayKeyCount; i++) {
    if (keys[kReplayKeys[i]]) bits |= uint16_t(1u << i);
  }
  if (quit) bits |= uint16_t(1u << kReplayQuitBit);
  return bits;
}

void ReplayBitsToKeys(uint16_t bits, bool *keys, bool *quit) {
  for (int i = 0; i < kReplayKeyCount; i++) keys[kReplayKeys[i]] = (bits >> i) & 1;
  *quit = (bits >> kReplayQuitBit) & 1;
}

static uint16_t HeldBits(bool quit) {
  bool keys[kKeyCount] = {};
  for (int key : kReplayKeys) keys[key] = Input::IsKeyDown(key);
  return ReplayKeyBits(keys, quit);
}

// Unchanged bits are passed on too, because the writer measures gaps in points. A frame counts
// only if the writer kept its point, so frames stops with the stream once it is cut.
static void HearPoint(bool afterFlip, bool quitRequested) {
  if (!recording) return;
  ReplayInputAdd(&writer, &recordedGame, HeldBits(quitRequested));
  if (afterFlip && !writer.cut) recordedGame.frames++;
}

void RecordingEnable(bool enabled) { recordingOn = enabled; }
bool RecordingEnabled() { return recordingOn; }

void ReplayStartCapture(ReplayStart *start) {
  start->randomState = RandomState();
  start->fireCooldown = RunState.fireCooldown;
  start->lifeBonusValue = RunState.lifeBonusValue;
  start->heroVelX = GameState.heroVelX;
  start->heroVelY = GameState.heroVelY;
  start->musicVolume = soundBank.music ? soundBank.music->Volume() : 80;
  start->musicPlaying = soundBank.music && soundBank.music->IsPlaying();
  std::memcpy(start->particles, ParticlePool, sizeof ParticlePool);
}

// Music volume and playing state are not applied here; they stay in start for the caller.
void ReplayStartRestore(const ReplayStart &start) {
  SeedRandom(start.randomState);
  RunState.fireCooldown = start.fireCooldown;
  RunState.lifeBonusValue = start.lifeBonusValue;
  GameState.heroVelX = start.heroVelX;
  GameState.heroVelY = start.heroVelY;
  std::memcpy(ParticlePool, start.particles, sizeof ParticlePool);
}

void RecordingBegin() {
  recording = false;
  if (!recordingOn) return;
  // The previous replay is overwritten from here on; with recording off it stays available.
  waiting = false;
  ReplayStartCapture(&recordedGame.start);
  recordedGame.score = 0;
  recordedGame.wave = 1;
  recordedGame.frames = 0;
  recordedGame.end = kReplayEscape;
  recordedGame.cut = false;
  recordedGame.tableRow = -1;
  ReplayInputBegin(&writer, &recordedGame, HeldBits(false));
  recording = true;
  Input::SetInputObserver(HearPoint);
}

void RecordingEnd(ReplayEnd end, int32_t tableRow) {
  if (!recording) return;
  Input::SetInputObserver(nullptr);
  recording = false;
  ReplayInputFinish(&writer, &recordedGame);
  recordedGame.score = GameState.score;
  recordedGame.wave = GameState.wave;
  recordedGame.end = end;
  // ReplayDecode refuses a table row with any other ending.
  recordedGame.tableRow = end == kReplayGameOver ? tableRow : -1;
  waiting = true;
}

bool RecordingWaiting() { return waiting; }
void RecordingTaken() { waiting = false; }
