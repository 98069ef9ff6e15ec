/*
 * Holds the run-long record and its compile-time start, which RunReset copies over it whole.
 */
#include "base/run_state.h"

constexpr RunStateRecord kRunStart = [] {
  RunStateRecord s{};
  s.fireCooldown = 0;
  s.lifeBonusValue = 50;
  s.menuSelection = 0;
  s.lastInsertedRow = -1;
  s.highScoreBlink = 0;
  return s;
}();

RunStateRecord RunState = kRunStart;

void RunReset() { RunState = kRunStart; }
