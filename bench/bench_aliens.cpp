// Cost of the alien part of a game frame with every alien and alien-shot slot
// taken, on the headless kit, and the heap allocations made per frame (there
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
#include "game/bonus.h"
#include "game/game_state.h"
#include "game/hero_shots.h"
#include "game/random.h"
#include "kit/draw_list.h"
#include "kit/graphics.h"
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
static KGraphic *sprites;

// The full field, kept to be put back before every frame.
static Alien savedAliens[kAlienPoolSize];
static AlienShot savedShots[kAlienShotPoolSize];
static GameStateRecord savedState;

// 500 arrived aliens, every kind in turn, spread over the field with the
// spawn's own set-up; 500 shots flying from them toward the ship.
static void FillField() {
  std::memset(AlienPool, 0, sizeof AlienPool);
  std::memset(AlienShotPool, 0, sizeof AlienShotPool);
  std::memset(HeroShotPool, 0, sizeof HeroShotPool);
  std::memset(BonusPool, 0, sizeof BonusPool);
  std::memset(ParticlePool, 0, sizeof ParticlePool);
  std::memset(ScorePopupPool, 0, sizeof ScorePopupPool);

  GameState = GameStateRecord{};
  GameState.wave = 14;  // every kind equally likely
  GameState.kindRow = 13;
  GameState.lives = 10;
  GameState.waveTimer = 50.0f;
  GameState.heroX = 225.0f;
  GameState.heroY = 320.0f;
  GameState.shotPower = 1.0f;
  GameState.spawnOdds = 5;
  GameState.fireOdds = 3;
  SeedRandom(4242);

  for (int i = 0; i < kAlienPoolSize; i++) {
    Alien &alien = AlienPool[i];
    do {
      AlienSpawn(alien);
    } while (alien.kind != i % 12);
    alien.arrivalProgress = 1.0f;
    alien.alpha = 1.0f;
  }
  // The shots the wanderers' early steps fired are replaced by a full pool.
  std::memset(AlienShotPool, 0, sizeof AlienShotPool);
  for (int i = 0; i < kAlienShotPoolSize; i++) AlienFire(AlienPool[i]);

  std::memcpy(savedAliens, AlienPool, sizeof AlienPool);
  std::memcpy(savedShots, AlienShotPool, sizeof AlienShotPool);
  savedState = GameState;
}

static void Restore() {
  std::memcpy(AlienPool, savedAliens, sizeof AlienPool);
  std::memcpy(AlienShotPool, savedShots, sizeof AlienShotPool);
  std::memset(ParticlePool, 0, sizeof ParticlePool);
  std::memset(ScorePopupPool, 0, sizeof ScorePopupPool);
  GameState = savedState;
  drawList.count = 0;
}

static void SetUpKit() {
  if (window) return;
  window = new GameWindow;
  window->Create(480, 480, 16, true, "Quilbara");
  SoundBankLoad();
  sprites = new KGraphic;
  sprites->LoadPicture(SystemTools::MakeFilePath("data\\sprites.tga"), true, true);
}

// AlienPass, AlienShotsUpdate and SpawnDirectorStep, as in a game frame.
static void BM_AlienFrameFullPools(benchmark::State &state) {
  SetUpKit();
  FillField();
  long allocated = 0;
  int drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Restore();
    const long before = allocations.load();
    state.ResumeTiming();

    AlienPass(sprites);
    AlienShotsUpdate(sprites);
    SpawnDirectorStep();

    state.PauseTiming();
    allocated += allocations.load() - before;
    drawn = drawList.count;
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  state.counters["draw_ops"] = drawn;
}
BENCHMARK(BM_AlienFrameFullPools)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
