// The "state" object of each trace line: the menu's selection and the latest
// high-score row always, and in a game every GameState field under its own
// name with the live objects of each pool.
#include "trace_state.h"

#include <cstddef>
#include <cstring>

#include "aliens/alien.h"
#include "aliens/alien_shots.h"
#include "base/run_state.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/bonus.h"
#include "game/game_state.h"
#include "game/hero_shots.h"
#include "kit/headless/headless.h"
#include "shell/menu.h"
#include "shell/profile.h"

struct StateField {
  const char *name;
  size_t offset;  // into GameStateRecord
  bool isFloat;   // float, else int32_t
};

#define INT_FIELD(f) \
  { #f, offsetof(GameStateRecord, f), false }
#define FLOAT_FIELD(f) \
  { #f, offsetof(GameStateRecord, f), true }

static const StateField gameStateFields[] = {
    INT_FIELD(score),
    INT_FIELD(wave),
    INT_FIELD(lives),
    FLOAT_FIELD(waveTimer),
    INT_FIELD(backdropIndex),
    FLOAT_FIELD(heroX),
    FLOAT_FIELD(heroY),
    FLOAT_FIELD(heroAngle),
    INT_FIELD(heroHeading),
    INT_FIELD(heroTargetHeading),
    FLOAT_FIELD(heroTargetAngle),
    FLOAT_FIELD(heroVelX),
    FLOAT_FIELD(heroVelY),
    FLOAT_FIELD(shotPower),
    INT_FIELD(fireDelay),
    FLOAT_FIELD(heroSpeed),
    FLOAT_FIELD(hitFlash),
    INT_FIELD(nextShellScore),
    INT_FIELD(shellScoreStep),
    INT_FIELD(speedBonusValue),
    INT_FIELD(spawnOdds),
    INT_FIELD(fireOdds),
    INT_FIELD(kindRow),
};

// Every field of the record is 4 bytes: a field added to GameState and not
// to the table above stops the build here.
static_assert(sizeof(gameStateFields) / sizeof(gameStateFields[0]) * 4 == sizeof(GameStateRecord),
              "every GameState field has a trace entry");

template <typename T, size_t N>
static int CountActive(const T (&pool)[N]) {
  int live = 0;
  for (const T &slot : pool) live += slot.active == 1;
  return live;
}

template <typename T, size_t N>
static int CountAlive(const T (&pool)[N]) {
  int live = 0;
  for (const T &slot : pool) live += slot.life > 0.0f;
  return live;
}

void TraceWriteState(FILE *trace) {
  std::fprintf(trace, "{\"menuSelection\":%d,\"lastInsertedRow\":%d", int(RunState.menuSelection),
               int(RunState.lastInsertedRow));
  if (std::strcmp(HeadlessScreen(), "menu") != 0) {
    const char *record = reinterpret_cast<const char *>(&GameState);
    for (const StateField &field : gameStateFields) {
      std::fprintf(trace, ",\"%s\":", field.name);
      if (field.isFloat) {
        TraceWriteFloat(trace, *reinterpret_cast<const float *>(record + field.offset));
      } else {
        std::fprintf(trace, "%d", int(*reinterpret_cast<const int32_t *>(record + field.offset)));
      }
    }
    std::fprintf(trace,
                 ",\"aliens\":%d,\"alienShots\":%d,\"heroShots\":%d,\"bonuses\":%d,"
                 "\"particles\":%d,\"popups\":%d",
                 CountActive(AlienPool), CountActive(AlienShotPool), CountActive(HeroShotPool),
                 CountActive(BonusPool), CountAlive(ParticlePool), CountAlive(ScorePopupPool));
  }
  std::fputc('}', trace);
}
