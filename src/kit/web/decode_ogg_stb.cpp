// The kit's Ogg Vorbis samples in the browser build: stb_vorbis in place of
// libvorbisfile, behind the same interface.
#include "kit/internal/decode_ogg.h"
#include "kit/internal/stb_ogg.h"

bool OggDecode(const uint8_t *data, size_t size, PcmSound *out) {
  return StbOggDecode(data, size, out);
}

bool OggLoadFile(const char *path, PcmSound *out) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) {
    *out = PcmSound{};
    return false;
  }
  return OggDecode(bytes.data(), bytes.size(), out);
}
