// Cost of the alien part of a game frame with every alien and alien-shot slot
// taken, on the headless kit, and the heap allocations made per frame (there
// must be none).
#include <cstring>

#include "aliens/alien.h"
#include "aliens/alien_kinds.h"
#include "aliens/alien_pass.h"
#include "aliens/alien_shots.h"
#include "aliens/spawn_director.h"
#include "common/frame_setup.h"
#include "common/timed_frames.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/random.h"

// 500 arrived aliens, every kind in turn, spread over the field with the
// spawn's own set-up; 500 shots flying from them toward the ship.
static void FillField() {
  BenchNewGame();
  GameState.wave = kWaveKindRows + 1;  // past the wave table: every kind equally likely
  GameState.kindRow = 13;
  GameState.waveTimer = 50.0f;
  GameState.spawnOdds = 5;
  GameState.fireOdds = 3;
  SeedRandom(4242);

  for (int i = 0; i < kAlienPoolSize; i++) BenchSpawnArrived(AlienPool[i], i % kAlienKindCount);
  // The shots the wanderers' early steps fired are replaced by a full pool.
  std::memset(AlienShotPool, 0, sizeof AlienShotPool);
  for (int i = 0; i < kAlienShotPoolSize; i++) AlienFire(AlienPool[i]);
  BenchSaveField();
}

// AlienPass, AlienShotsUpdate and SpawnDirectorStep, as in a game frame.
static void BM_AlienFrameFullPools(benchmark::State &state) {
  BenchOpenKit();
  BenchLoadGamePictures();
  FillField();
  BenchTimeRestoredStep(state, [] {
    AlienPass(spritesPicture);
    AlienShotsUpdate(spritesPicture);
    SpawnDirectorStep();
  });
}
BENCHMARK(BM_AlienFrameFullPools)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
