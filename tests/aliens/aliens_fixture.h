// A clean field for the alien tests: the shared harness, with the sprites
// picture's smoothing off as the alien pass finds it, and arrived aliens
// placed by kind.
#pragma once

#include "base/alien.h"
#include "support/game_harness.h"

class AliensTest : public GameHarness {
 protected:
  void SetUp() override;

  // An arrived alien of the given kind's size in the first free slot, at rest,
  // fully faded in, never firing unless fireOdds is lowered.
  static Alien &PlaceAlien(int kind, float x, float y);
};
