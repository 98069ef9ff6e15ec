/*
 * Prepares the field for the combat tests: SetUp runs the harness's own setup before adjusting the
 * picture, and the two placing helpers reset a pool's first free slot before filling it.
 */
#include "effects_fixture.h"

#include "game/hero_shots.h"
#include "kit/graphics.h"

void EffectsTest::SetUp() {
  GameHarness::SetUp();
  // Hits, chips and popups run inside the alien pass, after the shells have
  // left smoothing off.
  Sprites()->SetSmoothing(false);
}

Alien &EffectsTest::PlaceAlien(float x, float y, float size, float energy, int points, float srcX,
                               float srcY) {
  for (Alien &alien : AlienPool) {
    if (alien.active) continue;
    alien = Alien{};
    alien.active = 1;
    alien.arrivalProgress = 1.0f;
    alien.alpha = 1.0f;
    alien.x = x;
    alien.y = y;
    alien.srcX1 = srcX;
    alien.srcY1 = srcY;
    alien.srcX2 = srcX + size;
    alien.srcY2 = srcY + size;
    alien.width = size;
    alien.height = size;
    // Nine tenths of half the size: 40 gives 18, the radius the hit tests count on.
    alien.hitRadius = size / 2 * 0.9;
    alien.energy = energy;
    alien.points = points;
    return alien;
  }
  ADD_FAILURE() << "alien pool full";
  return AlienPool[0];
}

HeroShot &EffectsTest::PlaceShot(float x, float y) {
  for (HeroShot &shot : HeroShotPool) {
    if (shot.active) continue;
    shot = HeroShot{};
    shot.active = 1;
    shot.x = x;
    shot.y = y;
    return shot;
  }
  // A full pool fails the test but still yields a valid reference, to a shot in use.
  ADD_FAILURE() << "shot pool full";
  return HeroShotPool[0];
}
