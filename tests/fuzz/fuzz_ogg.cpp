// libFuzzer target: the kit's Ogg Vorbis sample loader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "kit/internal/decode_ogg.h"

// libvorbisfile 1.3.7 loses a few bytes when it refuses some damaged files;
// that is the library's, not ours, and must not stop the run.
extern "C" const char *__lsan_default_suppressions() { return "leak:libvorbisfile\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  PcmSound sound;
  if (OggDecode(data, size, &sound)) {
    if ((sound.channels != 1 && sound.channels != 2) || sound.rate <= 0 || sound.samples.empty() ||
        sound.samples.size() % sound.channels != 0)
      __builtin_trap();
  }
  return 0;
}
