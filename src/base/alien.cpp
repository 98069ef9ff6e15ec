// The alien pool. Slots are taken by the spawn director and freed by shots,
// the smart bomb and contact with the ship; a game reset clears every flag.
#include "base/alien.h"

Alien AlienPool[kAlienPoolSize];

bool AnyAlienActive() {
  for (const Alien &alien : AlienPool) {
    if (alien.active == 1) return true;
  }
  return false;
}
