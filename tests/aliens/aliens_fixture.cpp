/*
 * Prepares the field for the alien tests and writes arrived aliens straight into the pool,
 * bypassing the spawn code and the warp-in.
 */
#include "aliens_fixture.h"

#include "aliens/alien_kinds.h"
#include "kit/graphics.h"

void AliensTest::SetUp() {
  GameHarness::SetUp();
  // The shells drawn just before the alien pass leave smoothing off.
  Sprites()->SetSmoothing(false);
}

Alien &AliensTest::PlaceAlien(int kind, float x, float y) {
  for (Alien &alien : AlienPool) {
    if (alien.active) continue;
    alien = Alien{};
    alien.active = 1;
    alien.arrivalProgress = 1.0f;
    alien.kind = kind;
    alien.alpha = 1.0f;
    alien.x = x;
    alien.y = y;
    AlienTakeSprite(alien);
    alien.spins = kind <= 5 ? 1 : 0;
    alien.spin = 1.0f;
    alien.energy = 5.0f;
    alien.points = 10;
    alien.curveStart = {x, y};
    alien.curveControl = {x, y};
    alien.curveEnd = {x, y};
    return alien;
  }
  // Records a failure without stopping the test; slot 0 is returned because a reference must refer
  // to something.
  ADD_FAILURE() << "alien pool full";
  return AlienPool[0];
}
