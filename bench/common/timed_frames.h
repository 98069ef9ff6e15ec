// The timed loops of the headless frame benchmarks. Each iteration puts the
// saved field back (BenchRestoreField, untimed) and times one step with the
// allocation counter on; the loop leaves allocs_per_frame and draw_ops (the
// draw-list records of the last step) in the state's counters. Include it in
// one file of a benchmark program: it brings the counting operator new.
#pragma once

#include <benchmark/benchmark.h>

#include "common/count_allocations.h"
#include "common/frame_setup.h"
#include "kit/graphics.h"
#include "kit/internal/draw_list.h"
#include "shell/entry.h"

// Times `step` alone: the draw list is emptied and the allocations are read
// while the clock is stopped.
template <typename Step>
void BenchTimeRestoredStep(benchmark::State &state, Step step) {
  long allocated = 0;
  int drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchRestoreField();
    drawList.count = 0;
    const long before = benchAllocations.load();
    state.ResumeTiming();
    benchCountingAllocations = true;

    step();

    benchCountingAllocations = false;
    state.PauseTiming();
    allocated += benchAllocations.load() - before;
    drawn = drawList.count;
    state.ResumeTiming();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
  state.counters["draw_ops"] = drawn;
}

// Times one whole game frame, flip included. With `countBatches`, also the
// GL draw calls its list would take (BenchDrawListRuns, inside the timed
// frame as the worst-frame figures have always had it); returns them.
inline int BenchTimeFlippedFrames(benchmark::State &state, bool countBatches) {
  long frames = 0;
  int ops = 0, batches = 0;
  benchAllocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchRestoreField();
    state.ResumeTiming();
    benchCountingAllocations = true;
    BenchGameFrame();
    ops = drawList.count;
    if (countBatches) batches = BenchDrawListRuns(false);
    gameWindow->FlipFrame(true, true);
    benchCountingAllocations = false;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(benchAllocations.load()) / double(frames ? frames : 1));
  state.counters["draw_ops"] = ops;
  return batches;
}
