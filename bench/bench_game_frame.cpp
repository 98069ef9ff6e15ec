// CPU time of one game frame's own steps on the headless kit with the ship
// flying and firing, all 100 hero shots in flight and all 100 trail puffs
// live: the backdrop lattice, the (empty) alien steps, the ship, its shots,
// the pickup, the HUD, the score and the wave banner, up to the flip. Also
// the draw ops the frame records and the heap allocations it makes (there
// must be none).
#include "base/game_state.h"
#include "common/frame_setup.h"
#include "common/timed_frames.h"

static void GameFrame(benchmark::State &state, float hitFlash) {
  BenchOpenKit();
  BenchLoadGamePictures();
  BenchFillShipField();
  GameState.hitFlash = hitFlash;
  BenchSaveField();
  BenchTimeRestoredStep(state, [] { BenchGameFrame(); });
}

static void BM_GameFrame(benchmark::State &state) { GameFrame(state, 0.0f); }
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

// The same frame while the backdrop ripples after a hit (cosine and sine for
// every inner lattice point, and the ship's additive glow).
static void BM_GameFrameRippling(benchmark::State &state) { GameFrame(state, 1.0f); }
BENCHMARK(BM_GameFrameRippling)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
