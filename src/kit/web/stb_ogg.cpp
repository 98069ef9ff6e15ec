// Ogg Vorbis through stb_vorbis: whole samples from memory, music streams
// from an open file.
#include "kit/internal/stb_ogg.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstring>
#include <vector>

struct StbOggReader {
  stb_vorbis *vorbis;
  int rate;
  int channels;
};

namespace {

bool Fail(PcmSound *out) {
  out->rate = 0;
  out->channels = 0;
  out->samples.clear();
  return false;
}

// What the kit plays: one or two channels at a rate a mixer can convert.
bool Playable(const stb_vorbis_info &info) {
  return (info.channels == 1 || info.channels == 2) && info.sample_rate >= 8000 &&
         info.sample_rate <= 192000;
}

}  // namespace

bool StbOggDecode(const uint8_t *data, size_t size, PcmSound *out) {
  Fail(out);
  if (!data || size == 0 || size > 256u * 1024 * 1024) return false;
  int error = 0;
  stb_vorbis *vorbis = stb_vorbis_open_memory(data, (int)size, &error, nullptr);
  if (!vorbis) return false;
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  bool ok = Playable(info);
  const int channels = ok ? info.channels : 0;
  if (ok) {
    const unsigned total = stb_vorbis_stream_length_in_samples(vorbis);
    if (total > 0 && total <= (unsigned)kPcmMaxFrames)
      out->samples.reserve((size_t)total * channels);
  }
  int16_t chunk[4096 * 2];
  while (ok) {
    const int got =
        stb_vorbis_get_samples_short_interleaved(vorbis, channels, chunk, 4096 * channels);
    if (got <= 0) break;
    const size_t count = (size_t)got * channels;
    if (out->samples.size() + count > (size_t)kPcmMaxFrames * channels) {
      ok = false;
      break;
    }
    out->samples.insert(out->samples.end(), chunk, chunk + count);
  }
  // A decode that ran into broken data stops there; a file that gave nothing
  // at all is no sound.
  stb_vorbis_close(vorbis);
  if (!ok || out->samples.empty()) return Fail(out);
  out->rate = (int)info.sample_rate;
  out->channels = channels;
  return true;
}

StbOggReader *StbOggOpen(const char *path, bool *notOgg) {
  if (notOgg) *notOgg = false;
  FILE *file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return nullptr;
  int error = 0;
  // stb_vorbis closes the file with the reader from here on, also when it
  // refuses it.
  stb_vorbis *vorbis = stb_vorbis_open_file(file, 1, &error, nullptr);
  if (!vorbis) {
    if (notOgg) *notOgg = true;
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  if (!Playable(info)) {
    stb_vorbis_close(vorbis);
    if (notOgg) *notOgg = true;
    return nullptr;
  }
  return new StbOggReader{vorbis, (int)info.sample_rate, info.channels};
}

void StbOggClose(StbOggReader *reader) {
  if (!reader) return;
  stb_vorbis_close(reader->vorbis);
  delete reader;
}

int StbOggRate(const StbOggReader *reader) { return reader ? reader->rate : 0; }

int StbOggChannels(const StbOggReader *reader) { return reader ? reader->channels : 0; }

int StbOggRead(StbOggReader *reader, int16_t *out, int frames) {
  if (!reader || frames <= 0) return 0;
  const int got = stb_vorbis_get_samples_short_interleaved(reader->vorbis, reader->channels, out,
                                                           frames * reader->channels);
  return got > 0 ? got : 0;
}

bool StbOggRewind(StbOggReader *reader) {
  return reader && stb_vorbis_seek_start(reader->vorbis) != 0;
}
