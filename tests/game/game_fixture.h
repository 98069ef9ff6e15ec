// The game tests' fixture: the shared harness as it stands, a game just
// begun on the headless kit. The tests call the game's per-frame steps
// directly and read what they drew.
#pragma once

#include "support/game_harness.h"

class GameTest : public GameHarness {};
