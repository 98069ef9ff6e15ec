// libFuzzer target: the kit's Ogg Vorbis sample loader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "kit/decode_ogg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  PcmSound sound;
  if (OggDecode(data, size, &sound)) {
    if ((sound.channels != 1 && sound.channels != 2) || sound.rate <= 0 || sound.samples.empty() ||
        sound.samples.size() % sound.channels != 0)
      __builtin_trap();
  }
  return 0;
}
