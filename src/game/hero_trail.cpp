// The ship's engine trail: one glowing puff a frame left behind the ship,
// fading over twenty frames. Puffs never move.
#include "base/atlas.h"
#include "base/game_state.h"
#include "base/sprite_draw.h"
#include "game/hero.h"
#include "kit/graphics.h"

TrailPuff HeroTrail[kHeroTrailSize];

struct PuffOffset {
  float x, y;
};

// Where a puff starts relative to the ship's top-left, by settled heading.
static const PuffOffset PuffOffsetTable[8] = {
    {13, 12}, {13, 13}, {13, 13}, {13, 13}, {12, 13}, {12, 12}, {12, 12}, {13, 10},
};

void HeroTrailReset() {
  for (TrailPuff &puff : HeroTrail) puff.life = 0.0f;
}

void HeroTrailUpdate(KGraphic *spritesPicture) {
  for (TrailPuff &puff : HeroTrail) {
    if (puff.life <= 0.0f) {
      const PuffOffset &offset = PuffOffsetTable[GameState.heroHeading & 7];
      puff.life = 1.0f;
      puff.x = GameState.heroX + offset.x;
      puff.y = GameState.heroY + offset.y;
      break;
    }
  }

  spritesPicture->SetAlphaBlend(false);
  for (TrailPuff &puff : HeroTrail) {
    if (puff.life <= 0.0f) continue;
    puff.life -= 0.05f;
    DrawSpriteTransformed(spritesPicture, kTrailPuff, static_cast<short>(static_cast<int>(puff.x)),
                          static_cast<short>(static_cast<int>(puff.y)), 0.0f, 1.0f, puff.life);
  }
  spritesPicture->SetAlphaBlend(true);
}
