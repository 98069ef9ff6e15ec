// A steady game frame on the headless kit: wave 5 with about 20 aliens, the
// ship weaving and firing, chips, popups and the trail as play leaves them.
// Each iteration puts the field back (untimed) and runs one whole frame in
// the game loop's order, flip included.
//
// Counters: the live objects of the frame, draw_ops, and allocs_per_frame
// (operator new calls inside the frame; must be 0).
#include "common/frame_setup.h"
#include "common/timed_frames.h"

static void BM_SteadyWave5Frame(benchmark::State &state) {
  BenchOpenKit();
  BenchLoadGamePictures();
  BenchFillSteadyField();
  BenchLiveCounts live = BenchCountLive();
  BenchTimeFlippedFrames(state, false);
  state.counters["aliens"] = live.aliens;
  state.counters["alien_shots"] = live.alienShots;
  state.counters["hero_shots"] = live.heroShots;
  state.counters["particles"] = live.particles;
  state.counters["popups"] = live.popups;
  state.counters["trail"] = live.trail;
}
BENCHMARK(BM_SteadyWave5Frame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
