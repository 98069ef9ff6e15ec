// The game's own frames through the SDL kit's OpenGL renderer: the heaviest
// game frame (every pool full), a steady wave-5 frame, the ship alone firing
// with every hero shot in flight and the trail full, and the landed title
// menu, also in a window of twice the size; and the pictures' load with
// their texture upload. A frame is drawn
// as the game draws it, then sent as FlipFrame sends it (draw list, present)
// but without the 14 ms pacing, and glFinish waits for the pixels.
//
// Time is wall-clock (llvmpipe draws on worker threads, so the frame is done
// only when they are); CPU is the whole process's, every llvmpipe thread
// included. Counters: gl_draw_calls, gl_vertices and draw_ops of the frame, and
// draw_list_runs, the runs of texture, blend, filtering, wrap and primitive
// in the frame's draw list (QUILBARA_BENCH_RUNS=1 prints them).
//
// Runs on SDL's offscreen driver (Mesa llvmpipe through EGL) unless
// SDL_VIDEODRIVER says otherwise, e.g. SDL_VIDEODRIVER=x11 under Xvfb.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>

#include "common/frame_setup.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/frame_repeat.h"
#include "kit/internal/gl_renderer.h"
#include "kit/internal/renderer_cores.h"
#include "kit/internal/sdl_window.h"

namespace {

// The flip's own look at the list (is it the frame on screen?) at its
// dearest: the benchmark repeats one frame, so the comparison runs the whole
// list before the copy; the frame is drawn all the same.
void Present() {
  benchmark::DoNotOptimize(FrameRepeatsLast(drawList.ops, drawList.count, 0.0f));
  FrameRemember(drawList.ops, drawList.count, 0.0f);
  BackendFlushDraws();
  GlRendererPresentFrame();
  glFinish();
  SDL_GL_SwapWindow(sdlWindow.window);
  GlRendererEndFrame();
}

// Where llvmpipe's workers are while a benchmark runs: as the kit finds
// them (spread), held on this thread's core for every frame, or held for a
// light frame before each timed one and spread just before it, as the flip
// does when a heavy frame follows the menu.
enum Workers { kAsFound, kHeld, kSpreadAfterHeld };

template <void (*Fill)(), void (*Draw)(), bool kGame, Workers kWorkers = kAsFound>
void RunFrames(benchmark::State &state) {
  if (!BenchOpenKit()) {
    state.SkipWithError("no OpenGL context with this SDL video driver");
    return;
  }
  if (kGame) {
    BenchLoadGamePictures();
  } else {
    BenchLoadMenuPicture();
  }
  if (kWorkers == kSpreadAfterHeld) BenchLoadMenuPicture();
  Fill();
  if (kWorkers != kAsFound && !RendererWorkersFind()) {
    state.SkipWithError("no llvmpipe workers to move");
    return;
  }
  if (kWorkers == kHeld) RendererWorkersMove(CoresMove::kHold);
  int ops = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (kWorkers == kSpreadAfterHeld) {
      RendererWorkersMove(CoresMove::kHold);
      BenchMenuFrame();
      Present();
      RendererWorkersMove(CoresMove::kSpread);
    }
    if (kGame) BenchRestoreField();
    state.ResumeTiming();
    Draw();
    ops = drawList.count;
    Present();
  }
  const int drawCalls = glRendererStats.lastFrameDrawCalls;
  const int vertices = glRendererStats.lastFrameVertices;
  // Once more, untimed, for the runs of state the game asked for.
  if (kGame) BenchRestoreField();
  Draw();
  // Printed once, though the library may call this function more than once.
  static bool printed = false;
  const char *print = std::getenv("QUILBARA_BENCH_RUNS");
  state.counters["draw_list_runs"] = BenchDrawListRuns(print && *print == '1' && !printed);
  printed = true;
  Present();
  state.counters["gl_draw_calls"] = drawCalls;
  state.counters["gl_vertices"] = vertices;
  state.counters["draw_ops"] = ops;
  if (kWorkers == kHeld) RendererWorkersMove(CoresMove::kSpread);
  const char *driver = SDL_GetCurrentVideoDriver();
  state.SetLabel(driver ? driver : "");
}

void Nothing() {}

void BM_GlWorstFrame(benchmark::State &state) {
  RunFrames<BenchFillWorstField, BenchGameFrame, true>(state);
}
void BM_GlSteadyWave5Frame(benchmark::State &state) {
  RunFrames<BenchFillSteadyField, BenchGameFrame, true>(state);
}
void BM_GlShipFiringFrame(benchmark::State &state) {
  RunFrames<BenchFillShipField, BenchGameFrame, true>(state);
}
void BM_GlMenuFrame(benchmark::State &state) { RunFrames<Nothing, BenchMenuFrame, false>(state); }
// The menu with the workers held on one core, as the flip holds them once
// frames have stayed light; the heaviest frame when it comes right after.
void BM_GlMenuFrameHeld(benchmark::State &state) {
  RunFrames<Nothing, BenchMenuFrame, false, kHeld>(state);
}
void BM_GlWorstFrameAfterHeld(benchmark::State &state) {
  RunFrames<BenchFillWorstField, BenchGameFrame, true, kSpreadAfterHeld>(state);
}

// The menu in a window of twice the size: drawn at 480 by 480 offscreen,
// then shown scaled at the present.
void BM_GlMenuFrameScale2(benchmark::State &state) {
  if (!BenchOpenKit()) {
    state.SkipWithError("no OpenGL context with this SDL video driver");
    return;
  }
  SDL_SetWindowSize(sdlWindow.window, 960, 960);
  SdlWindowMeasure();
  GlRendererResetView();
  if (sdlWindow.viewport.scale != 2) {
    state.SkipWithError("the window could not be made twice the size");
  } else {
    RunFrames<Nothing, BenchMenuFrame, false>(state);
    state.counters["offscreen"] = GlRendererOffscreen();
  }
  SDL_SetWindowSize(sdlWindow.window, 480, 480);
  SdlWindowMeasure();
  GlRendererResetView();
}

// The four pictures read, decoded, uploaded as textures and mapped for
// opacity, then freed.
void BM_GlLoadPictures(benchmark::State &state) {
  if (!BenchOpenKit()) {
    state.SkipWithError("no OpenGL context with this SDL video driver");
    return;
  }
  int loaded = 0;
  for (auto _ : state) {
    loaded = BenchLoadAndFreePictures();
    glFinish();
  }
  state.counters["pictures"] = loaded;
}

BENCHMARK(BM_GlWorstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_GlSteadyWave5Frame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_GlShipFiringFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_GlMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_GlMenuFrameHeld)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_GlWorstFrameAfterHeld)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_GlMenuFrameScale2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_GlLoadPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char **argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (sdlWindow.window) {
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    std::printf("GL renderer: %s; version: %s\n", renderer ? renderer : "?",
                version ? version : "?");
  }
  benchmark::Shutdown();
  return 0;
}
