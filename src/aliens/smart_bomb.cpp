#include "aliens/smart_bomb.h"

#include "base/alien.h"
#include "base/game_state.h"
#include "effects/particles.h"
#include "effects/popups.h"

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
