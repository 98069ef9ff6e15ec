// The alien step of a game frame. Everything from the shells' drawing to the
// popups runs here so that the aliens, their flashes and the particles share
// one additive blending pass.
#include "aliens/alien_pass.h"

#include <cmath>

#include "aliens/alien.h"
#include "aliens/behaviours.h"
#include "base/sound_bank.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "effects/shot_hits.h"
#include "game/bonus.h"
#include "game/game_state.h"
#include "game/geometry.h"
#include "game/random.h"
#include "kit/graphics.h"
#include "kit/input.h"

static short ScreenCoordinate(float value) { return static_cast<short>(static_cast<int>(value)); }

// One square of the warp-in star: corners at a quarter turn from each other,
// radius r around the star's centre.
static void DrawStarSquare(const Alien &alien, float turn, float radius, float alpha) {
  const float angles[4] = {turn, turn + 1.57f, turn + 3.14f, turn + 3.14f + 1.57f};
  float cornerX[4], cornerY[4];
  for (int i = 0; i < 4; i++) {
    const double angle = angles[i];
    cornerX[i] = alien.targetX + radius * static_cast<float>(std::cos(angle));
    cornerY[i] = alien.targetY + radius * static_cast<float>(std::sin(angle));
  }
  for (int i = 0; i < 4; i++) {
    const int next = (i + 1) % 4;
    KGraphic::DrawLine(cornerX[i], cornerY[i], cornerX[next], cornerY[next], 0.0f, 1.0f, 0.0f,
                       alpha);
  }
}

void AlienArrivalStep(Alien &alien) {
  if (alien.arrivalProgress > 0.72f) {
    // The warp-in ends on a frame of its own that draws nothing.
    alien.arrivalProgress = 1.0f;
    alien.angle = static_cast<float>(Random() % 360);
    alien.x -= alien.arrivalOffsetX;
    alien.y -= alien.arrivalOffsetY;
    return;
  }
  alien.arrivalProgress += 0.01f;
  const float turn = alien.arrivalProgress * 3.14f;
  alien.angle = turn;
  DrawStarSquare(alien, turn, (1.0f - alien.arrivalProgress) * 120.0f, 0.5f);
  DrawStarSquare(alien, turn + 0.785f, (1.0f - alien.arrivalProgress) * 85.0f, 0.2f);
}

void AlienContactTest(Alien &alien) {
  const float dx = alien.x + alien.width / 2.0f - (GameState.heroX + kShipTargetOffset);
  const float dy = alien.y + alien.height / 2.0f - (GameState.heroY + kShipTargetOffset);
  const double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  if (alien.hitRadius + 8.0 < distance) return;

  // Ramming the ship destroys the alien without points, popup or shell.
  alien.active = 0;
  PlayClip(soundBank.alienExplosion);
  GameState.lives -= 1;
  PlayClipUnlessPlaying(soundBank.heroHit);
  GameState.hitFlash = 1.0f;
  for (int i = 0; i < 50; i++) ParticleSpawn(alien);
}

static void DrawAlien(KGraphic *picture, Alien &alien) {
  const short dx = ScreenCoordinate(alien.x);
  const short dy = ScreenCoordinate(alien.y);
  picture->DrawRegionTransformed(alien.srcX1, alien.srcY1, alien.srcX2, alien.srcY2, dx, dy,
                                 alien.angle, 1.0f, alien.alpha, false, false);
  if (alien.hitFlash > 0.0f) {
    // A wounded alien's additive copy swells as it fades.
    picture->DrawRegionTransformed(alien.srcX1, alien.srcY1, alien.srcX2, alien.srcY2, dx, dy,
                                   alien.angle, 2.0f - alien.hitFlash, alien.hitFlash, false,
                                   false);
    alien.hitFlash -= 0.1f;
  }
}

void AlienPass(KGraphic *picture) {
  if (Input::IsKeyDown(kKeyU)) {
    // The smart-bomb ring on demand; the game stands still while U is held.
    PopupSpawn(kPopupMarkSmartBomb, 240.0f, 240.0f);
    Input::WaitKeyRelease(kKeyU);
  }

  BonusDraw(picture);
  picture->SetAlphaBlend(false);

  for (Alien &alien : AlienPool) {
    if (alien.active != 1) continue;
    if (alien.arrivalProgress < 1.0f) {
      AlienArrivalStep(alien);
      continue;
    }
    AlienBehaviourStep(alien);
    DrawAlien(picture, alien);
    if (GameState.lives > 0) AlienContactTest(alien);
  }

  HeroShotsHitAliens();
  ParticlesUpdate(picture);
  picture->SetAlphaBlend(true);
  PopupsUpdate(picture);
}
