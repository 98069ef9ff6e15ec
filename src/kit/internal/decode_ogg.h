// The kit's Ogg Vorbis sample loader (through vorbisfile): decodes a whole
// file to 16-bit PCM at its own rate. Mono and stereo are kept; more channels
// are refused. Used by SoundClip::LoadSample, the asset tests and the fuzz
// target. Streamed music has its own reader in music_stream.cpp.
#pragma once

#include "kit/internal/kit_only.h"

#include "kit/internal/decode_pcm.h"

// Decodes a whole Ogg Vorbis file held in memory. On failure `out` is empty.
bool OggDecode(const uint8_t *data, size_t size, PcmSound *out);
bool OggLoadFile(const char *path, PcmSound *out);
