// What lives for the whole run rather than for one game: set once when the
// program starts and never by a new game. Read and changed by the ship (fire
// cooldown), the shells (extra-life points), the title menu and its panels
// (selection, high-score blink) and the high-score table (last row).
//
// RunReset puts every field back to its starting value; the program's own
// start needs no call (RunState starts as kRunStart), the in-process tests
// and the benchmarks call it to begin as a fresh process does.
//
// A recorded game played back from its set-up must carry fireCooldown and
// lifeBonusValue into it, with the seed of Random() and the particle pool
// (chips of the previous game fly on into the next one): those are the only
// run-long values a game reads. menuSelection, lastInsertedRow and
// highScoreBlink are read only by the menu; a game writes menuSelection and
// lastInsertedRow at its end, through the high-score insertion.
#pragma once

#include <cstdint>

struct RunStateRecord {
  // 0 means a volley may leave; counts up to GameState.fireDelay after each
  // volley. A game left in mid-cadence hands its count to the next one.
  int32_t fireCooldown;
  // Points shown for an extra-life shell taken at 10 lives: 50, +50 for each
  // such shell in a row, back to 50 when a shell adds a life.
  int32_t lifeBonusValue;
  // The title menu's highlighted item: 0 Play, 1 Options, 2 High scores,
  // 3 Quit. The high-score insertion sets 2.
  int32_t menuSelection;
  // Row 0..4 the latest high-score insertion filled; -1 when none has, or
  // the latest score to pass the table's first test beat no row.
  int32_t lastInsertedRow;
  // Blink phase of that row in the high-score panel, 0..70; carried from one
  // showing of the panel to the next.
  int32_t highScoreBlink;
};

extern RunStateRecord RunState;
extern const RunStateRecord kRunStart;

void RunReset();
