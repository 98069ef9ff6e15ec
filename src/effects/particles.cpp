// Chips of a destroyed alien: a 3 by 3 patch of its sprite flying off in a
// straight line and fading. Spawned by the shot hits, the smart bomb and a
// ramming alien; aged, moved and drawn once a frame by the alien pass.
#include "effects/particles.h"

#include <cmath>

#include "base/alien.h"
#include "base/geometry.h"
#include "base/random.h"
#include "kit/graphics.h"

// Zero at program start; no game empties it, so chips of the previous game
// finish their flight in the first frames of the next one.
Particle ParticlePool[kParticlePoolSize];

void ParticleSpawn(const Alien &alien) {
  float cx = alien.x + alien.width / 2;
  float cy = alien.y + alien.height / 2;
  // Speed and direction are drawn before a slot is looked for, so a full pool
  // still spends both draws.
  float speed = static_cast<float>(Random() % 200 + 100) / 100.0f;
  float angle = static_cast<float>(Random() % 628) / 100.0f;

  Particle *chip = nullptr;
  for (Particle &slot : ParticlePool) {
    if (slot.life <= 0) {
      chip = &slot;
      break;
    }
  }
  if (!chip) return;

  chip->life = static_cast<float>(Random() % 30 + 70) / 100.0f;
  chip->x = cx;
  chip->y = cy;
  chip->vx = std::cos(angle) * speed;
  chip->vy = std::sin(angle) * speed;
  // Taken 20 pixels in from the sprite's corner whatever the alien's size:
  // every chip of one alien shows the colour found at that spot.
  chip->srcX1 = alien.srcX1 + 20;
  chip->srcY1 = alien.srcY1 + 20;
  chip->srcX2 = alien.srcX1 + 23;
  chip->srcY2 = alien.srcY1 + 23;
}

void ParticlesUpdate(KGraphic *picture) {
  for (Particle &chip : ParticlePool) {
    if (chip.life <= 0) continue;
    chip.life -= 0.025f;
    chip.x += chip.vx;
    chip.y += chip.vy;
    // Off the right or bottom edge it goes at once; on the left and top it
    // lives on until it is 10 pixels out.
    if (PastFieldEdge(chip.x, chip.y)) chip.life = 0;
    // A chip at life 0 is still passed on; the kit draws nothing at alpha 0.
    picture->DrawRegionTransformed(chip.srcX1, chip.srcY1, chip.srcX2, chip.srcY2,
                                   static_cast<short>(chip.x), static_cast<short>(chip.y), 0, 1,
                                   chip.life, false, false);
  }
}
