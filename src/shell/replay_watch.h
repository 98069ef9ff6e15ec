// A recorded game played again: the state the game started from put back,
// the recorded keys fed to the game through the kit at each input point,
// and GameRun to the game's end. Needs the window and the sound bank, as
// GameRun does. quilbara-replay --watch and quilbara-watch call it, the
// page's watch button too, and the tests in-process.
#pragma once

#include <cstdint>

struct GameReplay;

struct ReplayWatchResult {
  int32_t score, wave;  // as the game ended
  int32_t frames;       // frames it flipped
  bool left;            // the watcher left (Escape, the close box)
  bool cut;             // a cut recording ran out, as expected
  bool same;            // the game ended exactly as recorded
};

// withControls: the watcher's keys pause (Space), step (Right), speed up (F)
// and leave (Escape); the menu's music plays on if it did in the game.
// beforeGame, when given, runs just before the game's first frame.
ReplayWatchResult ReplayWatch(const GameReplay &replay, bool withControls,
                              void (*beforeGame)() = nullptr);
// The sentence for a result that is not the recorded game, or null.
const char *ReplayWatchProblem(const ReplayWatchResult &result);
