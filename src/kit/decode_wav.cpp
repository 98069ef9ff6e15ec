// Strict RIFF/WAVE reader. Every length read from the file is checked against
// the bytes that are really there before it is used.
#include "kit/internal/decode_wav.h"

#include <cstring>
#include <new>

static uint32_t Read32(const uint8_t *p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint16_t Read16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

static bool Fail(PcmSound *out) {
  out->rate = 0;
  out->channels = 0;
  out->samples.clear();
  return false;
}

bool WavDecode(const uint8_t *data, size_t size, PcmSound *out) {
  Fail(out);
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
      std::memcmp(data + 8, "WAVE", 4) != 0)
    return false;
  // The RIFF length counts from byte 8; a file shorter than it claims was cut.
  const uint64_t riffEnd = 8 + (uint64_t)Read32(data + 4);
  if (riffEnd < 12 || riffEnd > size) return false;

  bool haveFormat = false;
  int channels = 0, bits = 0;
  uint32_t rate = 0;
  uint64_t pos = 12;
  while (pos + 8 <= riffEnd) {
    const uint8_t *chunk = data + pos;
    const uint64_t length = Read32(chunk + 4);
    const uint64_t body = pos + 8;
    if (body + length > riffEnd) return Fail(out);

    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (haveFormat || length < 16) return Fail(out);
      const uint8_t *f = data + body;
      const uint16_t tag = Read16(f);
      channels = Read16(f + 2);
      rate = Read32(f + 4);
      const uint32_t byteRate = Read32(f + 8);
      const uint16_t blockAlign = Read16(f + 12);
      bits = Read16(f + 14);
      if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16))
        return Fail(out);
      if (rate == 0 || rate > 384000) return Fail(out);
      if (blockAlign != channels * bits / 8 || byteRate != rate * blockAlign) return Fail(out);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Fail(out);
      const int bytesPerSample = bits / 8;
      const uint64_t frameBytes = (uint64_t)channels * bytesPerSample;
      if (length == 0 || length % frameBytes != 0) return Fail(out);
      const uint64_t frames = length / frameBytes;
      if (frames > (uint64_t)kPcmMaxFrames) return Fail(out);

      const uint8_t *p = data + body;
      const size_t count = (size_t)(frames * channels);
      try {
        out->samples.resize(count);
      } catch (const std::bad_alloc &) {
        return Fail(out);  // under a memory limit: that sound stays silent
      }
      if (bits == 8) {
        for (size_t i = 0; i < count; ++i) out->samples[i] = (int16_t)((p[i] - 128) * 256);
      } else {
        for (size_t i = 0; i < count; ++i) out->samples[i] = (int16_t)Read16(p + 2 * i);
      }
      out->rate = (int)rate;
      out->channels = channels;
      return true;
    }
    // Chunks are padded to an even length; the pad byte may be missing at
    // the very end of the file.
    pos = body + length + (length & 1);
  }
  return Fail(out);
}

bool WavLoadFile(const char *path, PcmSound *out) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) return Fail(out);
  return WavDecode(bytes.data(), bytes.size(), out);
}
