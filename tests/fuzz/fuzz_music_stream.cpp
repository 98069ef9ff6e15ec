// libFuzzer target: a music stream of arbitrary bytes, opened, started
// looping and drained as the mixer would, then closed. Whatever the file, it
// must either keep yielding sound or finish: a stream that does neither
// (seeking back to its start for ever) hangs the game, and the smoke run
// counts a timeout as a failure.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "input_file.h"
#include "kit/internal/music_stream.h"

// libvorbisfile 1.3.7 loses a few bytes when it refuses some damaged files;
// that is the library's, not ours, and must not stop the run.
extern "C" const char *__lsan_default_suppressions() { return "leak:libvorbisfile\n"; }

// Enough to pass the loop join of any input of the fuzzer's size many times.
static constexpr int kWantFrames = 200000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The stream reads a path: an in-memory file of the input's bytes.
  const char *path = InputAsFile(data, size);

  MusicOpenResult result;
  const int stream = MusicStreamOpen(path, &result);
  if (stream < 0) return 0;
  MusicStreamStart(stream, true);
  static int16_t out[4096 * 2];
  int frames = 0;
  while (frames < kWantFrames && !MusicStreamFinished(stream)) {
    const int got = MusicStreamRead(stream, out, 4096);
    frames += got;
    if (got == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  MusicStreamClose(stream);
  return 0;
}
