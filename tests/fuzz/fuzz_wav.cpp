// libFuzzer target: the kit's WAV reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "kit/internal/decode_wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  PcmSound sound;
  if (WavDecode(data, size, &sound)) {
    // A decoded sound must be whole frames of a format we play.
    if ((sound.channels != 1 && sound.channels != 2) || sound.rate <= 0 || sound.samples.empty() ||
        sound.samples.size() % sound.channels != 0)
      __builtin_trap();
    PcmResample(&sound, 44100);
  }
  return 0;
}
