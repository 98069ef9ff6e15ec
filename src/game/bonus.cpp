// Bonus shells: dropped where a kill passed a score threshold, turned to the
// next kind by a shot, collected by the ship. The alien pass draws them first
// so they lie under the aliens; the pickup runs after the ship has moved.
#include "game/bonus.h"

#include <cmath>

#include "base/run_state.h"
#include "base/sound_bank.h"
#include "effects/popups.h"
#include "effects/shot_hits.h"
#include "game/atlas.h"
#include "game/game_state.h"
#include "game/geometry.h"
#include "game/hero_shots.h"
#include "game/random.h"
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

static void CollectSpeed(const ShellKind &kind, float x, float y) {
  GameState.heroSpeed += 0.2f;
  if (GameState.heroSpeed > 3.0f) {
    // Already at full speed: the points are only shown, never scored.
    GameState.heroSpeed = 3.0f;
    PopupSpawn(GameState.speedBonusValue, x, y);
    GameState.speedBonusValue += 50;
  } else {
    GameState.speedBonusValue = 50;
    PopupSpawn(kind.mark, x + 5, y + 5);
  }
}

static void CollectLife(const ShellKind &kind, float x, float y) {
  GameState.lives += 1;
  if (GameState.lives > 10) {
    GameState.lives = 10;
    PopupSpawn(RunState.lifeBonusValue, x, y);
    RunState.lifeBonusValue += 50;
  } else {
    RunState.lifeBonusValue = 50;
    PopupSpawn(kind.mark, x + 5, y + 5);
  }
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
    const SpriteRect &info = Sprite(kShellKinds[shell.kind].sprite);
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
        spritesPicture->DrawRegionTransformed(info.x1, info.y1, info.x2, info.y2, dx, dy, 0, 1.1f,
                                              shell.flash, false, false);
      spritesPicture->SetAlphaBlend(true);
    } else {
      spritesPicture->DrawRegionAlpha(info.x1, info.y1, info.x2, info.y2, dx, dy, false, false);
      spritesPicture->DrawRegionTransformed(info.x1, info.y1, info.x2, info.y2, dx, dy, 0, zoom,
                                            haloAlpha, false, false);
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
