// The heaviest game frame on the headless kit (every pool full, as
// bench_worst_frame.cpp sets it out), timed with a plain clock so that the
// same program runs natively and as WebAssembly under Node, where Google
// Benchmark is not at hand. Prints the median and the 90th percentile of
// single frames, in microseconds, over a few thousand frames.
//   quilbara-worst-frame-timer [FRAMES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/frame_setup.h"
#include "kit/graphics.h"
#include "shell/entry.h"

// One timed frame, from the field put back to the flip; returns its time.
static double TimedFrame() {
  BenchRestoreField();
  const auto start = std::chrono::steady_clock::now();
  BenchGameFrame();
  gameWindow->FlipFrame(true, true);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - start).count();
}

// V8 first runs WebAssembly from quick unoptimised code and swaps in the
// optimised code at a function's next call, never in a call that is
// running. The page's frames are calls made again every frame (each flip
// returns to the browser), so they run optimised; a frame that Emscripten's
// optimiser folded into this program's main, which never returns, would be
// timed in the unoptimised code for good. Called through a pointer read at
// run time, the frame stays a function of its own.
static double (*volatile timedFrame)() = TimedFrame;

int main(int argc, char **argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
  if (frames <= 0 || !BenchOpenKit()) return 1;
  BenchLoadGamePictures();
  BenchFillWorstField(kBenchFieldAsSpawned);
  std::vector<double> micros;
  micros.reserve(frames);
  for (int i = 0; i < frames + frames / 10; i++) {
    const double frame = timedFrame();
    // The first tenth warms the caches (and Node's compiler) up.
    if (i >= frames / 10) micros.push_back(frame);
  }
  std::sort(micros.begin(), micros.end());
  std::printf("worst frame: median %.1f us, 90th percentile %.1f us over %d frames\n",
              micros[micros.size() / 2], micros[micros.size() * 9 / 10], frames);
  return 0;
}
