// The heaviest game frame on the headless kit: every pool full (500 arrived
// aliens with their hit flash, 500 alien shots, 100 hero shots over the
// aliens, 1000 particles, 50 shells, 50 popups, 100 trail puffs), the kinds
// as the spawn draws them and the alien shots falling. Each
// iteration restores the full pools (untimed) and runs one whole game frame
// in the game loop's order, flip included.
//
// Counters: allocs_per_frame (operator new calls inside the frame; must be 0),
// draw_ops (records in the frame's draw list) and gl_batches (the GL draw
// calls the SDL backend would issue for that list: a new batch whenever the
// texture, blending, filtering, wrap or line/quad kind changes); aliens_after
// and hero_shots_after show what the frame left of the full pools.
#include "common/frame_setup.h"
#include "common/timed_frames.h"

static void BM_WorstFrame(benchmark::State &state) {
  BenchOpenKit();
  BenchLoadGamePictures();
  BenchFillWorstField(kBenchFieldAsSpawned);
  const int batches = BenchTimeFlippedFrames(state, true);
  const BenchLiveCounts left = BenchCountLive();
  state.counters["gl_batches"] = batches;
  // The frame stayed full: no alien lost, every hero shot spent on them.
  state.counters["aliens_after"] = left.aliens;
  state.counters["hero_shots_after"] = left.heroShots;
}
BENCHMARK(BM_WorstFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
