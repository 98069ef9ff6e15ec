// The alien pool. Slots are taken by the spawn director and freed by shots,
// the smart bomb and contact with the ship; a game reset clears every flag.
#include "aliens/alien.h"

#include "aliens/alien_kinds.h"

#include "game/atlas.h"

Alien AlienPool[kAlienPoolSize];

bool AnyAlienActive() {
  for (const Alien &alien : AlienPool) {
    if (alien.active == 1) return true;
  }
  return false;
}

void AlienTakeSprite(Alien &alien) {
  const SpriteRect &sprite = Sprite(kAlienKinds[alien.kind].sprite);
  alien.srcX1 = sprite.x1;
  alien.srcY1 = sprite.y1;
  alien.srcX2 = sprite.x2;
  alien.srcY2 = sprite.y2;
  alien.width = alien.srcX2 - alien.srcX1;
  alien.height = alien.srcY2 - alien.srcY1;
  alien.hitRadius = static_cast<double>(alien.srcX2 - alien.srcX1) / 2.0 * 0.9;
}
