// Chips of a destroyed alien's picture flying apart. The pool is never
// emptied by a game: chips of the last game finish in the next one.
#pragma once

class KGraphic;
struct Alien;

struct Particle {
  float x, y;                        // top-left of the chip
  float life;                        // also the opacity; free at 0 or below
  float vx, vy;                      // step a frame
  float srcX1, srcY1, srcX2, srcY2;  // 3 by 3 patch of the alien's sprite
};

constexpr int kParticlePoolSize = 1000;
// Chips an alien bursts into when a shot or the smart bomb destroys it.
constexpr int kChipsPerKill = 20;
extern Particle ParticlePool[kParticlePoolSize];

void ParticleSpawn(const Alien &alien);
void ParticlesUpdate(KGraphic *picture);
