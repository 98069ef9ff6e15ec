// CPU time of one game frame's own steps on the headless kit with the ship
// flying and firing, all 100 hero shots in flight and all 100 trail puffs
// live: the backdrop lattice, the (empty) alien steps, the ship, its shots,
// the pickup, the HUD, the score and the wave banner, up to the flip. Also
// the draw ops the frame records and the heap allocations it makes (there
// must be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "aliens/alien.h"
#include "aliens/alien_pass.h"
#include "aliens/alien_shots.h"
#include "aliens/spawn_director.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/backdrop.h"
#include "game/bonus.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "game/hud.h"
#include "game/random.h"
#include "kit/draw_list.h"
#include "kit/graphics.h"
#include "kit/input_state.h"
#include "kit/system.h"
#include "shell/sound_bank.h"

static std::atomic<long> allocations{0};

// malloc and free behind the counting operators; GCC cannot pair them up
// with the replaced operators and warns of a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void *operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void *p, std::size_t) noexcept { operator delete(p); }

static GameWindow *window;

static GameStateRecord savedState;
static HeroShot savedShots[kHeroShotPoolSize];
static TrailPuff savedTrail[kHeroTrailSize];

static KGraphic *LoadPicture(const char *path) {
  KGraphic *picture = new KGraphic;
  picture->LoadPicture(SystemTools::MakeFilePath(path), true, true);
  return picture;
}

static void SetUpGame(float hitFlash) {
  if (!window) {
    window = new GameWindow;
    window->Create(480, 480, 16, true, "Quilbara");
    SoundBankLoad();
    backdropPictures[0] = LoadPicture("data\\background1.tga");
    backdropPictures[1] = LoadPicture("data\\background2.tga");
    backdropPictures[0]->SetTextureRepeat(true);
    backdropPictures[1]->SetTextureRepeat(true);
    spritesPicture = LoadPicture("data\\sprites.tga");
    spritesPicture->SetSmoothing(true);
  }
  std::memset(AlienPool, 0, sizeof AlienPool);
  std::memset(AlienShotPool, 0, sizeof AlienShotPool);
  std::memset(BonusPool, 0, sizeof BonusPool);
  std::memset(ParticlePool, 0, sizeof ParticlePool);
  std::memset(ScorePopupPool, 0, sizeof ScorePopupPool);

  GameState = GameStateRecord{};
  GameState.score = 1234567;
  GameState.wave = 1;
  GameState.lives = 10;
  GameState.waveTimer = 97.5f;  // the banner is showing
  GameState.heroX = 225.0f;
  GameState.heroY = 320.0f;
  GameState.heroHeading = 2;    // turning from right toward up-right
  GameState.heroAngle = 75.0f;
  GameState.shotPower = 1.0f;
  GameState.fireDelay = 15;
  GameState.heroSpeed = 2.0f;
  GameState.hitFlash = hitFlash;
  GameState.spawnOdds = 160;
  GameState.fireOdds = 200;
  BackdropReset();
  SeedRandom(4242);

  // Shots fanned out over the field, trail puffs along the ship's path.
  for (int i = 0; i < kHeroShotPoolSize; i++) {
    HeroShotPool[i] = HeroShot{1, 20.0f + 4.4f * i, 40.0f + 4.0f * i, 0.5f, -7.0f,
                               360.0f - 15.0f * (i % 24)};
  }
  for (int i = 0; i < kHeroTrailSize; i++) {
    HeroTrail[i] = TrailPuff{200.0f + i, 300.0f + (i % 10), 0.05f + 0.009f * i};
  }
  std::memcpy(savedShots, HeroShotPool, sizeof savedShots);
  std::memcpy(savedTrail, HeroTrail, sizeof savedTrail);
  savedState = GameState;

  std::memset(inputState.keys, 0, sizeof inputState.keys);
  inputState.keys[kKeyRight] = true;
  inputState.keys[kKeyUp] = true;
  inputState.keys[kKeySpace] = true;
}

static void Restore() {
  std::memcpy(HeroShotPool, savedShots, sizeof savedShots);
  std::memcpy(HeroTrail, savedTrail, sizeof savedTrail);
  GameState = savedState;
  fireCooldown = 0;
  drawList.count = 0;
}

static void GameFrame(benchmark::State &state, float hitFlash) {
  SetUpGame(hitFlash);
  long allocated = 0;
  int drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Restore();
    const long before = allocations.load();
    state.ResumeTiming();

    window->ResetView();
    BackdropUpdate();
    AlienPass(spritesPicture);
    AlienShotsUpdate(spritesPicture);
    SpawnDirectorStep();
    HeroUpdate(spritesPicture);
    HeroShotsUpdate(spritesPicture);
    BonusPickup();
    HudDraw(spritesPicture);
    ScoreDraw(GameState.score, spritesPicture);
    GameState.waveTimer -= 0.05f;
    WaveBannerDraw(spritesPicture, GameState.waveTimer);

    state.PauseTiming();
    allocated += allocations.load() - before;
    drawn = drawList.count;
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  state.counters["draw_ops"] = drawn;
}

static void BM_GameFrame(benchmark::State &state) { GameFrame(state, 0.0f); }
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The same frame while the backdrop ripples after a hit (cosine and sine for
// every inner lattice point, and the ship's additive glow).
static void BM_GameFrameRippling(benchmark::State &state) { GameFrame(state, 1.0f); }
BENCHMARK(BM_GameFrameRippling)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
