// The ring of decoded music both music streams fill (music_stream.cpp with a
// worker thread, web/music_stream_stb.cpp on the game thread): stereo 16-bit
// frames at 44100 Hz, with the linear rate converter that brings a file of
// any rate there. The caller owns the ring and its two counters (frames ever
// written and read, wrapping together); these functions only move frames.
// Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

constexpr int kMusicOutputRate = 44100;

// The converter's state, carried across reads and across the loop join so
// that the end of a file runs into its start. Reset at each Start.
struct MusicRate {
  bool havePrevious;  // `previous` holds the last input frame
  int16_t previous[2];
  uint32_t fraction;  // output position after `previous`, 16.16 input frames
};

void MusicRateReset(MusicRate &rate);

// Puts `frames` decoded frames of `channels` interleaved samples at `rate` Hz
// into the ring of `ringFrames` frames, converted to stereo 44100 Hz, and
// advances `written`. Frames that find the ring full (`read` behind by
// ringFrames) are dropped.
void MusicRingPut(MusicRate &conv, const int16_t *in, int frames, int channels, int rate,
                  int16_t *ring, int ringFrames, uint32_t &written, uint32_t read);

// Copies up to `frames` of the frames between `read` and `written` out of the
// ring; returns how many. The caller advances its read counter by that.
int MusicRingTake(const int16_t *ring, int ringFrames, uint32_t read, uint32_t written,
                  int16_t *out, int frames);
