// The ship's shots: fired by HeroUpdate, moved and drawn once a frame, freed
// by shells and aliens (ShellHitTest, HeroShotHitAliens) or past the borders.
#pragma once

#include <cstdint>

class KGraphic;

struct HeroShot {
  uint8_t active;  // 1 while flying
  float x, y;      // top-left of the shot sprite
  float vx, vy;    // step a frame
  float rotation;  // drawing angle, 360 - the ship's angle at firing
};

constexpr int kHeroShotPoolSize = 100;
extern HeroShot HeroShotPool[kHeroShotPoolSize];

// Empties the hero and the alien shot pools.
void ShotPoolsReset();
void HeroShotFire(float x, float y, float angle);
void HeroShotsUpdate(KGraphic *spritesPicture);
