// A clean field for the alien tests: the shared harness, with the sprites
// picture's smoothing off as the alien pass finds it, and arrived aliens
// placed by kind.
#pragma once

#include <cstdint>

#include "aliens/alien.h"
#include "support/game_harness.h"

class AliensTest : public GameHarness {
 protected:
  void SetUp() override;

  // An arrived alien of the given kind's size in the first free slot, at rest,
  // fully faded in, never firing unless fireOdds is lowered.
  static Alien &PlaceAlien(int kind, float x, float y);
};

// The game's generator written out again, so that tests can say which draw
// lands where without going through the code under test.
struct Draws {
  explicit Draws(uint32_t seed) : state(seed) {}
  int Next() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 32767u);
  }
  uint32_t state;
};
