// libFuzzer target: the browser build's Ogg Vorbis decoder (stb_vorbis) on
// arbitrary bytes, both ways the page uses it: a sample decoded whole from
// memory, and a music stream opened from a file, started looping and drained
// flip by flip as the page's audio does, past its loop join.
#include <cstddef>
#include <cstdint>

#include "input_file.h"
#include "kit/internal/music_stream.h"
#include "kit/internal/stb_ogg.h"

// About two seconds of flips: past the loop join of any input of the
// fuzzer's size a few times.
static constexpr int kFlips = 150;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  PcmSound sound;
  if (StbOggDecode(data, size, &sound)) {
    if ((sound.channels != 1 && sound.channels != 2) || sound.rate <= 0 || sound.samples.empty() ||
        sound.samples.size() % sound.channels != 0)
      __builtin_trap();
  }

  // The stream reads a path: an in-memory file of the input's bytes.
  const char *path = InputAsFile(data, size);
  MusicOpenResult result;
  const int stream = MusicStreamOpen(path, &result);
  if (stream < 0) return 0;
  MusicStreamStart(stream, true);
  static int16_t out[617 * 2];  // one flip's frames
  for (int flip = 0; flip < kFlips && !MusicStreamFinished(stream); flip++) {
    MusicStreamsFeed();
    MusicStreamRead(stream, out, 617);
  }
  MusicStreamClose(stream);
  return 0;
}
