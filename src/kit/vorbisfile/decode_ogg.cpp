// Ogg Vorbis samples decoded whole from memory.
#include "kit/internal/decode_ogg.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Decodes a whole Ogg Vorbis sound into interleaved 16-bit samples. OggLoadFile reads the file's
// bytes and passes them to OggDecode, which lets vorbisfile pull from them through the Memory
// callbacks; these share one MemoryFile, whose pos never passes size. Samples are appended block
// by block, and rate and channels are set only once the stream has ended well, so a failure leaves
// an empty sound.
struct MemoryFile {
  const uint8_t *data;
  size_t size;
  size_t pos;
};

size_t MemoryRead(void *into, size_t size, size_t count, void *source) {
  // vorbisfile takes a short read with errno set for a read error, so the
  // end of the data must come with errno clear.
  errno = 0;
  MemoryFile *file = (MemoryFile *)source;
  if (size == 0 || count == 0) return 0;
  // Whole items only: with 10 bytes left and a size of 4, this gives 2 items and leaves 2 bytes
  // unread.
  size_t items = (file->size - file->pos) / size;
  if (items > count) items = count;
  std::memcpy(into, file->data + file->pos, items * size);
  file->pos += items * size;
  return items;
}

int MemorySeek(void *source, ogg_int64_t offset, int whence) {
  MemoryFile *file = (MemoryFile *)source;
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR)
    base = (ogg_int64_t)file->pos;
  else if (whence == SEEK_END)
    base = (ogg_int64_t)file->size;
  else if (whence != SEEK_SET)
    return -1;
  // Checked before adding, so pos stays within the data: at 30 of 100 bytes, offsets from -30 to
  // 70 pass, and a refused seek moves nothing.
  if (offset < -base || offset > (ogg_int64_t)file->size - base) return -1;
  file->pos = (size_t)(base + offset);
  return 0;
}

long MemoryTell(void *source) { return (long)((MemoryFile *)source)->pos; }

bool Fail(PcmSound *out) {
  out->rate = 0;
  out->channels = 0;
  out->samples.clear();
  return false;
}

}  // namespace

bool OggDecode(const uint8_t *data, size_t size, PcmSound *out) {
  Fail(out);
  if (!data || size == 0) return false;
  MemoryFile file = {data, size, 0};
  // With no close callback, ov_clear leaves the caller's bytes alone.
  const ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
  OggVorbis_File vf;
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return false;

  const vorbis_info *info = ov_info(&vf, -1);
  bool ok = info && (info->channels == 1 || info->channels == 2) && info->rate > 0 &&
            info->rate <= 384000;
  const int channels = ok ? info->channels : 0;
  const long rate = ok ? info->rate : 0;
  if (ok) {
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // Only saves regrowth; the loop enforces the limit itself.
    if (total > 0 && total <= kPcmMaxFrames) out->samples.reserve((size_t)(total * channels));
  }

  char buffer[8192];
  while (ok) {
    int link = 0;
    // Little-endian, two bytes a sample, signed.
    const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &link);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: vorbisfile resyncs
    if (got < 0) {
      ok = false;
      break;
    }
    // A chained file may change its format between links; we keep one.
    const vorbis_info *now = ov_info(&vf, link);
    if (!now || now->channels != channels || now->rate != rate || got % (2 * channels) != 0) {
      ok = false;
      break;
    }
    const size_t count = (size_t)got / 2;
    // The limit is in frames but count is in samples, hence the factor of channels.
    if (out->samples.size() + count > (size_t)kPcmMaxFrames * channels) {
      ok = false;
      break;
    }
    const size_t at = out->samples.size();
    out->samples.resize(at + count);
    std::memcpy(out->samples.data() + at, buffer, count * 2);
  }
  ov_clear(&vf);
  if (!ok || out->samples.empty()) return Fail(out);
  out->rate = (int)rate;
  out->channels = channels;
  return true;
}

bool OggLoadFile(const char *path, PcmSound *out) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) return Fail(out);
  return OggDecode(bytes.data(), bytes.size(), out);
}
