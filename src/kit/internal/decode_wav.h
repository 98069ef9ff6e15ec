// The kit's WAV reader: uncompressed PCM only, 8 or 16 bits, mono or stereo,
// any rate. Everything else, and any file cut short, is refused. Used by
// SoundClip::LoadSample, the asset tests and the fuzz target.
#pragma once

#include "kit/internal/kit_only.h"

#include "kit/internal/decode_pcm.h"

// Decodes a whole WAV file held in memory. On failure `out` is left empty.
bool WavDecode(const uint8_t *data, size_t size, PcmSound *out);
bool WavLoadFile(const char *path, PcmSound *out);
