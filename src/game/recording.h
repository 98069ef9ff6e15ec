// The recording of the game in progress, from which its replay is written.
// GameRun begins it at set-up, before the game resets anything, and ends it
// when the game ends; in between it hears every input point through the
// kit's input observer and keeps the keys the game reads in a fixed buffer.
// It only watches: nothing in the game reads it, and a game records nothing
// unless the shell has switched recording on (quilbara-replay --watch and
// the tests leave it off).
#pragma once

#include <cstdint>

#include "game/replay_file.h"

// The game recorded last; complete once RecordingEnd has run.
extern GameReplay recordedGame;

void RecordingEnable(bool enabled);
bool RecordingEnabled();
void RecordingBegin();
// tableRow: the high-score row the game entered, -1 for none.
void RecordingEnd(ReplayEnd end, int32_t tableRow);
// A finished game's replay waits to be kept (the shell takes it).
bool RecordingWaiting();
void RecordingTaken();

// The start state as a game finds it, and its making into the game's state
// again (the watch, before GameRun).
void ReplayStartCapture(ReplayStart *start);
void ReplayStartRestore(const ReplayStart &start);
// The recorded keys of a point as the game's key bits, and back.
uint16_t ReplayKeyBits(const bool *keys, bool quit);
void ReplayBitsToKeys(uint16_t bits, bool *keys, bool *quit);
