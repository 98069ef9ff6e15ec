// Ogg Vorbis through stb_vorbis: whole sounds for the samples and an open
// reader for the music streams. The browser build's decoder, behind the same
// kit interfaces as the desktop's libvorbisfile (decode_ogg.h for samples,
// music_stream.h for streams); built natively too, so the tests can hold the
// two decoders side by side. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "kit/internal/decode_pcm.h"

// Decodes a whole Ogg Vorbis file held in memory, mono or stereo, at its own
// rate. On failure `out` is empty.
bool StbOggDecode(const uint8_t *data, size_t size, PcmSound *out);

// An open file read a little at a time.
struct StbOggReader;

// Opens the file without decoding audio. Null when it cannot be read or is
// not Ogg Vorbis (`notOgg` tells the two apart when not null).
StbOggReader *StbOggOpen(const char *path, bool *notOgg);
void StbOggClose(StbOggReader *reader);
int StbOggRate(const StbOggReader *reader);
int StbOggChannels(const StbOggReader *reader);  // 1 or 2 (more are refused at open)
// Up to `frames` frames, interleaved; 0 at the end of the file (or on an
// error that ends it).
int StbOggRead(StbOggReader *reader, int16_t *out, int frames);
// Back to the first sample; false when the file cannot be rewound.
bool StbOggRewind(StbOggReader *reader);
