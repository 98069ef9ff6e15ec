#include "support/program_state.h"

#include <cstring>

#include "aliens/alien.h"
#include "aliens/alien_shots.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/bonus.h"
#include "game/game_state.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "shell/menu.h"
#include "shell/profile.h"

void ResetProgramState() {
  std::memset(AlienPool, 0, sizeof AlienPool);
  std::memset(AlienShotPool, 0, sizeof AlienShotPool);
  std::memset(HeroShotPool, 0, sizeof HeroShotPool);
  std::memset(BonusPool, 0, sizeof BonusPool);
  std::memset(ParticlePool, 0, sizeof ParticlePool);
  std::memset(ScorePopupPool, 0, sizeof ScorePopupPool);
  std::memset(HeroTrail, 0, sizeof HeroTrail);
  GameState = GameStateRecord{};
  fireCooldown = 0;
  lifeBonusValue = 50;
  MenuSelection = 0;
  lastInsertedRow = -1;
  profile = kBuiltInProfile;
}
