// The loading work of start-up and of a game's set-up on the headless kit:
// the whole sound bank (every sample decoded and converted to the mixer's
// rate, the menu music stream opened) and freed again, and the four pictures
// read and decoded. The GL side of the pictures (texture upload) is in
// bench_gl_frames; exec to first frame is scripts/measure-startup.sh.
#include <benchmark/benchmark.h>

#include "base/sound_bank.h"
#include "common/frame_setup.h"

static void BM_SoundBankLoadFree(benchmark::State &state) {
  BenchOpenKit();  // loads the bank once; each iteration frees and reloads it
  for (auto _ : state) {
    SoundBankFree();
    SoundBankLoad();
  }
}
BENCHMARK(BM_SoundBankLoadFree)->Unit(benchmark::kMillisecond);

static void BM_LoadPictures(benchmark::State &state) {
  BenchOpenKit();
  int loaded = 0;
  for (auto _ : state) loaded = BenchLoadAndFreePictures();
  state.counters["pictures"] = loaded;
}
BENCHMARK(BM_LoadPictures)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
