// A frame of the landed title menu on the headless kit: the background, the
// rippling lattice over it, the title strips, the four items and the footer,
// flip included. Counters: draw_ops and allocs_per_frame (must be 0).
#include <benchmark/benchmark.h>

#include "common/count_allocations.h"
#include "common/frame_setup.h"
#include "kit/graphics.h"
#include "kit/internal/draw_list.h"
#include "shell/entry.h"

static void BM_MenuFrame(benchmark::State &state) {
  BenchOpenKit();
  BenchLoadMenuPicture();
  long frames = 0;
  int ops = 0;
  benchAllocations = 0;
  for (auto _ : state) {
    benchCountingAllocations = true;
    BenchMenuFrame();
    ops = drawList.count;
    gameWindow->FlipFrame(false, true);
    benchCountingAllocations = false;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchAllocations.load()) / double(frames ? frames : 1));
  state.counters["draw_ops"] = ops;
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
