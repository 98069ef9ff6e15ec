// Hero shots against the shells and the aliens, once a frame from the alien
// pass, and the smart bomb that the shell pickup sets off.
#include "effects/shot_hits.h"

#include <cmath>

#include "aliens/alien.h"
#include "base/sound_bank.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/bonus.h"
#include "game/game_state.h"
#include "game/hero_shots.h"

static constexpr int kChipsPerKill = 20;

void HeroShotsHitAliens() {
  for (HeroShot &shot : HeroShotPool)
    if (shot.active == 1) HeroShotHitAliens(shot);
}

void HeroShotHitAliens(HeroShot &shot) {
  // A shot that a shell stopped never reaches the aliens.
  ShellHitTest(shot);
  if (shot.active != 1) return;

  for (Alien &alien : AlienPool) {
    if (alien.active != 1 || alien.arrivalProgress < 1.0f) continue;
    float cx = alien.x + alien.width / 2;
    float cy = alien.y + alien.height / 2;
    double dx = static_cast<double>(shot.x) - cx;
    double dy = static_cast<double>(shot.y) - cy;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d > alien.hitRadius) continue;

    shot.active = 0;
    alien.energy -= GameState.shotPower;
    if (alien.energy > 0) {
      // Wounded. The spent shot goes on through the rest of the pool, so it
      // can wound every alien stacked under it this frame.
      alien.hitFlash = 1.0f;
      PlayClip(soundBank.shellHit);
      continue;
    }

    PlayClip(soundBank.alienExplosion);
    GameState.score += alien.points;
    alien.active = 0;
    // One shell a kill at most, however many thresholds the points pass.
    if (GameState.score > GameState.nextShellScore) {
      GameState.nextShellScore += GameState.shellScoreStep;
      GameState.shellScoreStep += 50;
      BonusSpawn(cx - 8, cy - 8);
    }
    for (int i = 0; i < kChipsPerKill; ++i) ParticleSpawn(alien);
    PopupSpawnAtAlien(alien);
    return;
  }
}

void AliensDestroyAll() {
  // No sound (the pickup plays its own), no shells, energy not looked at.
  for (Alien &alien : AlienPool) {
    if (alien.active != 1 || alien.arrivalProgress < 1.0f) continue;
    PopupSpawnAtAlien(alien);
    alien.active = 0;
    GameState.score += alien.points;
    for (int i = 0; i < kChipsPerKill; ++i) ParticleSpawn(alien);
  }
}
