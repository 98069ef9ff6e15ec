// The ship's shots: fired along the drawn angle from the middle of the ship,
// moved and drawn once a frame, freed past the borders. Shells and aliens
// free them too (ShellHitTest, HeroShotHitAliens).
#include "game/hero_shots.h"

#include <cmath>

#include "aliens/alien_shots.h"
#include "base/sound_bank.h"
#include "game/atlas.h"
#include "game/game_state.h"
#include "game/geometry.h"
#include "kit/graphics.h"

HeroShot HeroShotPool[kHeroShotPoolSize];

struct ShotNudge {
  float x, y;
};

// Moves the start point toward the gun by the settled heading.
static const ShotNudge ShotNudgeTable[8] = {
    {-1, 0}, {-1, -2}, {0, -3}, {0, -3}, {0, -3}, {0, -3}, {0, -3}, {0, -3},
};

void ShotPoolsReset() {
  for (HeroShot &shot : HeroShotPool) shot.active = 0;
  for (AlienShot &shot : AlienShotPool) shot.active = 0;
}

void HeroShotFire(float x, float y, float angle) {
  // Degrees to radians with pi taken as 3.14, as the whole game does.
  const float r = (angle - 90.0f) / 57.32484f;
  const float vx = 7.0f * std::cos(r);
  const float vy = 7.0f * std::sin(r);
  for (HeroShot &shot : HeroShotPool) {
    if (shot.active == 1) continue;
    const ShotNudge &nudge = ShotNudgeTable[GameState.heroHeading & 7];
    shot.active = 1;
    shot.x = x + kShipMiddleOffset + nudge.x;
    shot.y = y + kShipMiddleOffset + nudge.y;
    shot.vx = vx;
    shot.vy = vy;
    shot.rotation = 360.0f - angle;
    PlayClip(soundBank.heroShot);
    return;
  }
}

void HeroShotsUpdate(KGraphic *spritesPicture) {
  const SpriteRect &look = Sprite(kHeroShot);
  for (HeroShot &shot : HeroShotPool) {
    if (!shot.active) continue;
    shot.x += shot.vx;
    shot.y += shot.vy;
    // A shot leaving the field is still drawn on its last frame.
    if (PastFieldEdge(shot.x, shot.y)) shot.active = 0;
    spritesPicture->DrawRegionTransformed(
        look.x1, look.y1, look.x2, look.y2, static_cast<short>(static_cast<int>(shot.x)),
        static_cast<short>(static_cast<int>(shot.y)), shot.rotation, 1.0f, 1.0f, false, false);
  }
}
