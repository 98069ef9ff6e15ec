/*
 * Overwrites the program's global records in place with their starting values, so runs in one
 * process can begin alike.
 */
#include "support/program_state.h"

#include <cstring>

#include "aliens/alien.h"
#include "aliens/alien_shots.h"
#include "base/run_state.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/bonus.h"
#include "game/game_state.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "shell/profile.h"

void ResetProgramState() {
  // Zeroed slots count as free: live ones have active at 1 or, for particles and popups, life
  // above 0.
  std::memset(AlienPool, 0, sizeof AlienPool);
  std::memset(AlienShotPool, 0, sizeof AlienShotPool);
  std::memset(HeroShotPool, 0, sizeof HeroShotPool);
  std::memset(BonusPool, 0, sizeof BonusPool);
  std::memset(ParticlePool, 0, sizeof ParticlePool);
  std::memset(ScorePopupPool, 0, sizeof ScorePopupPool);
  std::memset(HeroTrail, 0, sizeof HeroTrail);
  // Unlike memset, this keeps any default member values.
  GameState = GameStateRecord{};
  GameSequence = GameSequenceRecord{};
  RunReset();
  profile = kBuiltInProfile;
}
