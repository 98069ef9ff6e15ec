// Bonus shells: dropped where a kill passed a score threshold, turned to the
// next kind by a shot, collected by the ship. The alien pass draws them first
// so they lie under the aliens; the pickup runs after the ship has moved.
#include "game/bonus.h"

#include <cmath>

#include "aliens/smart_bomb.h"
#include "base/atlas.h"
#include "base/game_state.h"
#include "base/geometry.h"
#include "base/random.h"
#include "base/run_state.h"
#include "base/sound_bank.h"
#include "base/sprite_draw.h"
#include "effects/popups.h"
#include "game/hero_shots.h"
#include "kit/graphics.h"

// Emptied at the start of each game (BonusAndPopupReset).
Bonus BonusPool[kBonusPoolSize];

struct ShellKind {
  int32_t sprite;                // AtlasId, 21 by 19
  int32_t mark;                  // PopupMark shown when collecting it raises something
  SoundClip *SoundBank::*sound;  // played first thing on collecting it
  // What collecting it does, the shell's top-left at (x, y).
  void (*collect)(const ShellKind &kind, float x, float y);
};

static void CollectPower(const ShellKind &kind, float x, float y) {
  PopupSpawn(kind.mark, x + 5, y + 5);
  GameState.shotPower += 0.5f;
  GameState.fireDelay -= 2;
  if (GameState.fireDelay < 5) GameState.fireDelay = 5;
}

// Raises value by step up to limit and shows the shell's mark, the points
// going back to 50. Already at the limit, the points are shown in place of
// the mark (only shown, never scored) and grow by 50 for the next shell.
template <typename T>
static void RaiseOrShowPoints(T &value, T step, T limit, int32_t &points, const ShellKind &kind,
                              float x, float y) {
  value += step;
  if (value > limit) {
    value = limit;
    PopupSpawn(points, x, y);
    points += 50;
  } else {
    points = 50;
    PopupSpawn(kind.mark, x + 5, y + 5);
  }
}

static void CollectSpeed(const ShellKind &kind, float x, float y) {
  RaiseOrShowPoints(GameState.heroSpeed, 0.2f, 3.0f, GameState.speedBonusValue, kind, x, y);
}

static void CollectLife(const ShellKind &kind, float x, float y) {
  RaiseOrShowPoints(GameState.lives, 1, 10, RunState.lifeBonusValue, kind, x, y);
}

static void CollectSmartBomb(const ShellKind &kind, float x, float y) {
  PopupSpawn(kind.mark, x + 5, y + 5);
  AliensDestroyAll();
}

// Indexed by BonusKind; a shot turns a shell to the next row, the last to
// the first.
static const ShellKind kShellKinds[] = {
    {kShellPower, kPopupMarkPower, &SoundBank::bonusPickup, CollectPower},
    {kShellSpeed, kPopupMarkSpeed, &SoundBank::bonusPickup, CollectSpeed},
    {kShellLife, kPopupMarkLife, &SoundBank::bonusPickup, CollectLife},
    {kShellBomb, kPopupMarkSmartBomb, &SoundBank::smartBomb, CollectSmartBomb},
};

const int kShellKindCount = sizeof kShellKinds / sizeof kShellKinds[0];

void BonusSpawn(float x, float y) {
  for (Bonus &shell : BonusPool) {
    if (shell.active == 1) continue;
    shell.active = 1;
    shell.pulse = 0;
    shell.kind = Random() % kShellKindCount;
    shell.x = static_cast<int32_t>(x);
    shell.y = static_cast<int32_t>(y);
    shell.flash = 0;
    // Several drops in a row sound once.
    PlayClipUnlessPlaying(soundBank.bonusAppear);
    return;
  }
}

void ShellHitTest(HeroShot &shot) {
  for (Bonus &shell : BonusPool) {
    if (shell.active != 1) continue;
    // Closed box: a shot on the far corner (x + 20, y + 20) still counts.
    if (shot.x < shell.x || shot.x > shell.x + 20 || shot.y < shell.y || shot.y > shell.y + 20)
      continue;
    shell.kind = (shell.kind + 1) % kShellKindCount;
    shell.flash = 1.0f;
    PlayClip(soundBank.shellHit);
    // The same point goes on to the shells after this one.
    shot.active = 0;
  }
}

void BonusDraw(KGraphic *spritesPicture) {
  spritesPicture->SetSmoothing(true);
  for (Bonus &shell : BonusPool) {
    if (shell.active != 1) continue;
    const int sprite = kShellKinds[shell.kind].sprite;
    shell.pulse += 0.1f;
    if (shell.pulse > 6.28f) shell.pulse = 0;
    float zoom = (std::cos(shell.pulse) + 1) / 4 + 1;
    float haloAlpha = (zoom - 1) / 2;
    short dx = static_cast<short>(shell.x);
    short dy = static_cast<short>(shell.y);
    if (shell.flash > 0) {
      // Just shot: an additive glow, twice over, in place of the shell.
      shell.flash -= 0.1f;
      spritesPicture->SetAlphaBlend(false);
      for (int i = 0; i < 2; ++i)
        DrawSpriteTransformed(spritesPicture, sprite, dx, dy, 0, 1.1f, shell.flash);
      spritesPicture->SetAlphaBlend(true);
    } else {
      DrawSprite(spritesPicture, sprite, dx, dy);
      DrawSpriteTransformed(spritesPicture, sprite, dx, dy, 0, zoom, haloAlpha);
    }
  }
  // The aliens after this are drawn with nearest-pixel filtering.
  spritesPicture->SetSmoothing(false);
}

static void CollectShell(const Bonus &shell) {
  const ShellKind &kind = kShellKinds[shell.kind];
  PlayClip(soundBank.*kind.sound);
  kind.collect(kind, static_cast<float>(shell.x), static_cast<float>(shell.y));
}

void BonusPickup() {
  // Runs at 0 lives too: a shell under the wreck is still collected, and an
  // extra life then brings the game back.
  const FieldBox hero = ShipHitBoxAt(GameState.heroX, GameState.heroY);
  for (Bonus &shell : BonusPool) {
    if (shell.active != 1) continue;
    if (!RectsOverlap(static_cast<float>(shell.x), static_cast<float>(shell.y),
                      static_cast<float>(shell.x + 20), static_cast<float>(shell.y + 18), hero.x1,
                      hero.y1, hero.x2, hero.y2))
      continue;
    shell.active = 0;
    CollectShell(shell);
  }
}
