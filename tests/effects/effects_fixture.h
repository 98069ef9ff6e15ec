// A clean field for the combat tests: the shared harness, with the sprites
// picture's smoothing off as the alien pass finds it, and arrived aliens and
// hero shots placed where a test wants them.
#pragma once

#include "base/alien.h"
#include "support/game_harness.h"

struct HeroShot;

class EffectsTest : public GameHarness {
 protected:
  void SetUp() override;

  // An arrived alien of the given size, energy and points in the first free
  // slot, its sprite at (srcX, srcY).
  static Alien &PlaceAlien(float x, float y, float size, float energy, int points, float srcX = 100,
                           float srcY = 100);
  static HeroShot &PlaceShot(float x, float y);
};
