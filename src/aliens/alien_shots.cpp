// Aimed alien shots: fired by behaviour steps, then tested against the ship,
// moved and drawn once a frame, right after the alien pass, so a shot fired
// this frame can hit before it has moved.
#include "aliens/alien_shots.h"

#include <cmath>

#include "aliens/alien.h"
#include "base/sound_bank.h"
#include "game/atlas.h"
#include "game/game_state.h"
#include "game/geometry.h"
#include "game/random.h"
#include "kit/graphics.h"

AlienShot AlienShotPool[kAlienShotPoolSize];

void AlienFire(const Alien &alien) {
  if (GameState.lives <= 0) return;

  const float centreX = alien.x + alien.width / 2.0f;
  const float centreY = alien.y + alien.height / 2.0f;
  const float heroCentreX = GameState.heroX + kShipTargetOffset;
  const float heroCentreY = GameState.heroY + kShipTargetOffset;
  // HeadingAngle points from the ship to the alien; half a turn aims it back.
  const float theta = HeadingAngle(centreX - heroCentreX, centreY - heroCentreY);
  const float phi = static_cast<float>(theta + 3.14);

  AlienShot *shot = nullptr;
  for (AlienShot &slot : AlienShotPool) {
    if (slot.active != 1) {
      shot = &slot;
      break;
    }
  }
  if (!shot) return;

  shot->active = 1;
  shot->look = Random() % 3;
  shot->x = centreX;
  shot->y = centreY;
  shot->vx = 2.0f * static_cast<float>(std::sin(static_cast<double>(phi)));
  shot->vy = 2.0f * static_cast<float>(std::cos(static_cast<double>(phi)));
  PlayClip(soundBank.alienShot);
}

// A hit frees the shot, flashes the ship, pushes it 4 pixels along the shot's
// path and takes a life.
static void ShotHitsHero(AlienShot &shot) {
  shot.active = 0;
  GameState.hitFlash = 1.0f;
  GameState.heroX += 2.0f * shot.vx;
  GameState.heroY += 2.0f * shot.vy;
  PlayClipUnlessPlaying(soundBank.heroHit);
  GameState.lives -= 1;
  if (GameState.lives < 0) GameState.lives = 0;
}

void AlienShotsUpdate(KGraphic *picture) {
  FieldBox box = ShipHitBoxAt(GameState.heroX, GameState.heroY);
  picture->SetAlphaBlend(false);

  for (AlienShot &shot : AlienShotPool) {
    if (shot.active != 1) continue;

    if (GameState.lives > 0 && RectsOverlap(box.x1, box.y1, box.x2, box.y2, shot.x, shot.y,
                                            shot.x + 11.0f, shot.y + 11.0f)) {
      ShotHitsHero(shot);
      box = ShipHitBoxAt(GameState.heroX, GameState.heroY);  // the next shot meets the pushed ship
      continue;
    }

    shot.x += shot.vx;
    shot.y += shot.vy;
    // Freed past a border, but still drawn this one last time.
    if (PastFieldEdge(shot.x, shot.y)) shot.active = 0;

    const SpriteRect &look = Sprite(kAlienShot0 + shot.look);
    picture->DrawRegionAlpha(look.x1, look.y1, look.x2, look.y2,
                             static_cast<short>(static_cast<int>(shot.x)),
                             static_cast<short>(static_cast<int>(shot.y)), false, false);
  }

  picture->SetAlphaBlend(true);
}
