#include "aliens_fixture.h"

#include "kit/graphics.h"

void AliensTest::SetUp() {
  GameHarness::SetUp();
  // The shells drawn just before the alien pass leave smoothing off.
  Sprites()->SetSmoothing(false);
}

struct KindSize {
  float srcX1, srcY1, srcX2, srcY2;
};

// The sprite rectangles of the twelve kinds.
static const KindSize kKindSizes[12] = {
    {0, 0, 77, 74},       {0, 83, 77, 161},     {0, 166, 77, 243}, {182, 0, 228, 47},
    {182, 83, 228, 130},  {182, 166, 228, 213}, {228, 0, 274, 46}, {228, 83, 274, 129},
    {228, 166, 274, 212}, {274, 1, 307, 36},    {274, 1, 307, 36}, {274, 167, 307, 202},
};

Alien &AliensTest::PlaceAlien(int kind, float x, float y) {
  for (Alien &alien : AlienPool) {
    if (alien.active) continue;
    const KindSize &size = kKindSizes[kind];
    alien = Alien{};
    alien.active = 1;
    alien.arrivalProgress = 1.0f;
    alien.kind = kind;
    alien.alpha = 1.0f;
    alien.x = x;
    alien.y = y;
    alien.srcX1 = size.srcX1;
    alien.srcY1 = size.srcY1;
    alien.srcX2 = size.srcX2;
    alien.srcY2 = size.srcY2;
    alien.width = size.srcX2 - size.srcX1;
    alien.height = size.srcY2 - size.srcY1;
    alien.hitRadius = (size.srcX2 - size.srcX1) / 2.0 * 0.9;
    alien.spins = kind <= 5 ? 1 : 0;
    alien.spin = 1.0f;
    alien.energy = 5.0f;
    alien.points = 10;
    alien.curveStart = {x, y};
    alien.curveControl = {x, y};
    alien.curveEnd = {x, y};
    return alien;
  }
  ADD_FAILURE() << "alien pool full";
  return AlienPool[0];
}
