// The streamed music: what opening each music file costs (the menu opens
// menu.ogg at start-up and after every game, wave 9 opens ingame.ogg in the
// middle of play), and how fast the kit's worker decodes it into the ring,
// as seconds of music per second of work. The ring is a fixed size, so the
// length of a file changes neither the memory nor the worker's load.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>

#include "kit/internal/music_stream.h"
#include "kit/system.h"

static const char *const kMusicFiles[] = {"data\\audio\\menu.ogg", "data\\audio\\ingame.ogg"};

static void BM_MusicOpen(benchmark::State &state) {
  SystemTools::InitProgramFolder();
  const char *path = SystemTools::MakeFilePath(kMusicFiles[state.range(0)]);
  for (auto _ : state) {
    MusicOpenResult result;
    const int stream = MusicStreamOpen(path, &result);
    if (stream < 0) {
      state.SkipWithError("cannot open the music");
      break;
    }
    MusicStreamClose(stream);
  }
}
BENCHMARK(BM_MusicOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Starts the stream and drains the ring as fast as the worker fills it: the
// time for 20 s of music is the worker's decoding time for them.
static void BM_MusicDecode(benchmark::State &state) {
  SystemTools::InitProgramFolder();
  MusicOpenResult result;
  const int stream =
      MusicStreamOpen(SystemTools::MakeFilePath(kMusicFiles[state.range(0)]), &result);
  if (stream < 0) {
    state.SkipWithError("cannot open the music");
    return;
  }
  const int frames = 20 * 44100;
  static int16_t out[4096 * 2];
  for (auto _ : state) {
    MusicStreamStart(stream, true);
    for (int got = 0; got < frames;) {
      const int n = MusicStreamRead(stream, out, 4096);
      if (n == 0) std::this_thread::yield();
      got += n;
    }
    MusicStreamStop(stream);
  }
  state.counters["music_s_per_s"] =
      benchmark::Counter(20.0 * state.iterations(), benchmark::Counter::kIsRate);
  MusicStreamClose(stream);
}
BENCHMARK(BM_MusicDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
