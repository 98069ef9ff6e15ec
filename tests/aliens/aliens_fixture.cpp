#include "aliens_fixture.h"

#include "game/atlas.h"
#include "kit/graphics.h"

void AliensTest::SetUp() {
  GameHarness::SetUp();
  // The shells drawn just before the alien pass leave smoothing off.
  Sprites()->SetSmoothing(false);
}

Alien &AliensTest::PlaceAlien(int kind, float x, float y) {
  for (Alien &alien : AlienPool) {
    if (alien.active) continue;
    const SpriteRect &sprite = Sprite(kAlien0 + kind);
    alien = Alien{};
    alien.active = 1;
    alien.arrivalProgress = 1.0f;
    alien.kind = kind;
    alien.alpha = 1.0f;
    alien.x = x;
    alien.y = y;
    alien.srcX1 = sprite.x1;
    alien.srcY1 = sprite.y1;
    alien.srcX2 = sprite.x2;
    alien.srcY2 = sprite.y2;
    alien.width = RectWidth(sprite);
    alien.height = RectHeight(sprite);
    alien.hitRadius = RectWidth(sprite) / 2.0 * 0.9;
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
