// Aimed alien shots and their hits on the ship. AlienFire is called by a
// behaviour step; AlienShotsUpdate runs once a game frame after the alien pass.
#pragma once

#include <cstdint>

class KGraphic;
struct Alien;

struct AlienShot {
  uint8_t active;  // 1 while in flight
  float x, y;      // top-left of the 12 by 12 sprite
  float vx, vy;    // length 2
  int32_t look;    // 0..2, which sprite
};

constexpr int kAlienShotPoolSize = 500;
extern AlienShot AlienShotPool[kAlienShotPoolSize];

void AlienFire(const Alien &alien);
void AlienShotsUpdate(KGraphic *picture);
