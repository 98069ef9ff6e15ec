// Ogg Vorbis through stb_vorbis: whole samples from memory, music streams
// from an open file.
#include "kit/internal/stb_ogg.h"

#define STB_VORBIS_HEADER_ONLY
#include "stb_vorbis.h"

#include <cstring>
#include <new>
#include <vector>

// Everything stb_vorbis allocates for one file comes from a fixed arena:
// the game's files need under 256 KB, and a damaged header that asks for
// gigabytes is refused for want of room instead of taking the page's memory.
constexpr int kArenaBytes = 1 << 20;

struct StbOggReader {
  stb_vorbis *vorbis;
  int rate;
  int channels;
  char arena[kArenaBytes];
};

namespace {

// The whole-sound decoder's arena: one decode at a time, on the game thread.
char sampleArena[kArenaBytes];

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
  const stb_vorbis_alloc arena = {sampleArena, kArenaBytes};
  stb_vorbis *vorbis = stb_vorbis_open_memory(data, (int)size, &error, &arena);
  if (!vorbis) return false;
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  bool ok = Playable(info);
  const int channels = ok ? info.channels : 0;
  try {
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
  } catch (const std::bad_alloc &) {
    ok = false;  // under a memory limit: that sound stays silent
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
  StbOggReader *reader = new (std::nothrow) StbOggReader;
  if (!reader) {
    std::fclose(file);  // no memory for the reader: that music does not play
    return nullptr;
  }
  const stb_vorbis_alloc arena = {reader->arena, kArenaBytes};
  int error = 0;
  // stb_vorbis closes the file with the reader from here on, also when it
  // refuses it.
  reader->vorbis = stb_vorbis_open_file(file, 1, &error, &arena);
  if (!reader->vorbis) {
    delete reader;
    if (notOgg) *notOgg = true;
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(reader->vorbis);
  if (!Playable(info)) {
    StbOggClose(reader);
    if (notOgg) *notOgg = true;
    return nullptr;
  }
  reader->rate = (int)info.sample_rate;
  reader->channels = info.channels;
  return reader;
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
