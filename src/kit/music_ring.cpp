// The music ring's conversion and copy, shared by the threaded and the
// browser's music streams.
#include "kit/internal/music_ring.h"

#include <cstring>

namespace {

// Puts one frame into the ring; false (frame dropped) when it is full, which
// only a chained file that changes format in the middle of a read can cause.
bool Push(int16_t *ring, int ringFrames, uint32_t &w, uint32_t r, int16_t left, int16_t right) {
  if (w - r >= (uint32_t)ringFrames) return false;
  int16_t *slot = ring + (w % (uint32_t)ringFrames) * 2;
  slot[0] = left;
  slot[1] = right;
  ++w;
  return true;
}

}  // namespace

void MusicRateReset(MusicRate &rate) {
  rate.havePrevious = false;
  rate.fraction = 0;
}

void MusicRingPut(MusicRate &conv, const int16_t *in, int frames, int channels, int rate,
                  int16_t *ring, int ringFrames, uint32_t &written, uint32_t read) {
  if (rate == kMusicOutputRate) {
    for (int f = 0; f < frames; ++f, in += channels)
      Push(ring, ringFrames, written, read, in[0], channels > 1 ? in[1] : in[0]);
    return;
  }
  const uint32_t step = (uint32_t)(((int64_t)rate << 16) / kMusicOutputRate);
  for (int f = 0; f < frames; ++f, in += channels) {
    const int16_t now[2] = {in[0], channels > 1 ? in[1] : in[0]};
    if (!conv.havePrevious) {
      conv.previous[0] = now[0];
      conv.previous[1] = now[1];
      conv.havePrevious = true;
      conv.fraction = 0;
      continue;
    }
    while (conv.fraction < 65536) {
      const int64_t t = conv.fraction;
      Push(ring, ringFrames, written, read,
           (int16_t)(conv.previous[0] + (((int64_t)now[0] - conv.previous[0]) * t >> 16)),
           (int16_t)(conv.previous[1] + (((int64_t)now[1] - conv.previous[1]) * t >> 16)));
      conv.fraction += step;
    }
    conv.fraction -= 65536;
    conv.previous[0] = now[0];
    conv.previous[1] = now[1];
  }
}

int MusicRingTake(const int16_t *ring, int ringFrames, uint32_t read, uint32_t written,
                  int16_t *out, int frames) {
  int count = (int)(written - read);
  if (count > frames) count = frames;
  const int at = (int)(read % (uint32_t)ringFrames);
  const int first = count < ringFrames - at ? count : ringFrames - at;
  std::memcpy(out, ring + at * 2, (size_t)first * 2 * sizeof(int16_t));
  std::memcpy(out + first * 2, ring, (size_t)(count - first) * 2 * sizeof(int16_t));
  return count;
}
