// Decoded sound as the kit's loaders hand it over: signed 16-bit samples,
// interleaved when stereo. The WAV and Ogg readers fill it, SoundClip converts
// it to the mixer's rate, and the asset tests inspect it.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct PcmSound {
  int rate = 0;                  // frames per second
  int channels = 0;              // 1 or 2
  std::vector<int16_t> samples;  // frames x channels, left first

  int Frames() const { return channels > 0 ? (int)(samples.size() / channels) : 0; }
};

// Longest sound a loader accepts, in frames (about six minutes at 44100 Hz);
// keeps a hostile file from asking for gigabytes.
constexpr int kPcmMaxFrames = 16 * 1024 * 1024;

// Converts the sound to `rate` frames per second by linear interpolation,
// keeping its channels. Does nothing when the rate already matches. False,
// with the sound emptied, when the converted sound does not fit in memory.
bool PcmResample(PcmSound *sound, int rate);

// Largest sound file a loader reads: the longest sound as 16-bit stereo WAV,
// with room for other chunks.
constexpr int64_t kSoundMaxFileBytes = (int64_t)kPcmMaxFrames * 4 + (1 << 20);

// Reads a whole sound file into memory; false if it is missing, not a plain
// file (a FIFO or a device is never read), unreadable or larger than
// kSoundMaxFileBytes.
bool ReadWholeFile(const char *path, std::vector<uint8_t> *out);
