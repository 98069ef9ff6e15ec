// Music streams. Each stream record owns an open vorbisfile handle, a ring of
// decoded stereo frames at 44100 Hz and, while it plays, a worker thread that
// keeps the ring full. The ring has one producer (the worker, or the game
// thread before the worker starts) and one consumer (the mixer's render);
// the two meet only through the ring's two counters.
#include "kit/internal/music_stream.h"

#include "kit/internal/music_ring.h"
#include "kit/internal/regular_file.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr int kRingFrames = 1 << 16;  // about 1.5 s
constexpr int kPrefillFrames = 8192;  // decoded by Start itself, so the first render has music
constexpr int kDecodeBytes = 16384;   // largest single vorbisfile read
// Hours of music; vorbisfile scans a file back from its end when it opens
// it, so a huge one would stall the game for nothing.
constexpr int64_t kMusicMaxFileBytes = 256LL * 1024 * 1024;

struct MusicStream {
  bool used;  // game thread only
  bool loop;  // set before the worker starts
  // Whether the file gave any sound since the last seek to its start; a loop
  // that comes round without any would seek back and decode nothing forever.
  bool soundSinceStart;
  // Found on a first pass to hold no sound at all: every later Start ends at
  // once. Set by the producer, read by Start once the worker is gone.
  bool silent;
  OggVorbis_File vf;
  std::thread worker;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> decodeDone{false};  // the worker reached the end and will add nothing
  // Frames ever written and read since Start; they wrap together, so their
  // difference is the fill level.
  std::atomic<uint32_t> written{0};
  std::atomic<uint32_t> read{0};
  std::mutex wakeMutex;  // only for the worker's nap; the render never takes it
  std::condition_variable wake;

  MusicRate rate;  // the producer's

  int16_t ring[kRingFrames * 2];
  int16_t decoded[kDecodeBytes / 2];

  // A stream still playing when the program exits without destroying its
  // clip: end the worker rather than let std::thread abort the exit.
  ~MusicStream() {
    if (!worker.joinable()) return;
    stopRequested.store(true);
    wake.notify_all();
    worker.join();
  }
};

MusicStream streams[kMusicStreamCount];

// vorbisfile takes a short read with errno set for a read error, and fread
// leaves errno as it was at the end of the file: clear it, or a stale errno
// from anywhere else in the program would end the music at its loop point.
size_t FileRead(void *into, size_t size, size_t count, void *file) {
  errno = 0;
  return std::fread(into, size, count, (FILE *)file);
}
int FileSeek(void *file, ogg_int64_t offset, int whence) {
  return std::fseek((FILE *)file, (long)offset, whence);
}
int FileClose(void *file) { return std::fclose((FILE *)file); }
long FileTell(void *file) { return std::ftell((FILE *)file); }

enum ChunkResult { kChunkDecoded, kChunkNoRoom, kChunkEnd };

ChunkResult DecodeChunk(MusicStream &s) {
  uint32_t w = s.written.load(std::memory_order_relaxed);
  const uint32_t r = s.read.load(std::memory_order_acquire);
  const int room = kRingFrames - (int)(w - r);

  const vorbis_info *current = ov_info(&s.vf, -1);
  if (!current || current->rate <= 0 || current->channels <= 0) return kChunkEnd;
  // Read no more input than the ring can take after conversion.
  const int64_t inFrames = (int64_t)(room - 2) * current->rate / kMusicOutputRate;
  int64_t bytes = inFrames * current->channels * 2;
  if (bytes > kDecodeBytes) bytes = kDecodeBytes;
  if (inFrames < 64 || bytes < 256) return kChunkNoRoom;

  int link = 0;
  const long got = ov_read(&s.vf, (char *)s.decoded, (int)bytes, 0, 2, 1, &link);
  if (got == OV_HOLE) return kChunkDecoded;
  if (got < 0) return kChunkEnd;
  if (got == 0) {
    if (!s.soundSinceStart) {
      // Headers and no audio (cut short, or an empty stream): it is over,
      // looping or not.
      s.silent = true;
      return kChunkEnd;
    }
    if (!s.loop) return kChunkEnd;
    // The join: carry on from the first sample, the converter state intact.
    if (ov_pcm_seek(&s.vf, 0) != 0 && ov_raw_seek(&s.vf, 0) != 0) return kChunkEnd;
    s.soundSinceStart = false;
    return kChunkDecoded;
  }

  const vorbis_info *info = ov_info(&s.vf, link);
  if (!info || info->channels <= 0 || info->rate <= 0) return kChunkEnd;
  const int channels = info->channels;
  const int frames = (int)(got / 2 / channels);
  if (frames > 0) s.soundSinceStart = true;
  MusicRingPut(s.rate, s.decoded, frames, channels, info->rate, s.ring, kRingFrames, w, r);
  s.written.store(w, std::memory_order_release);
  return kChunkDecoded;
}

void Worker(MusicStream *s) {
  while (!s->stopRequested.load(std::memory_order_acquire)) {
    const ChunkResult result = DecodeChunk(*s);
    if (result == kChunkEnd) {
      s->decodeDone.store(true, std::memory_order_release);
      return;
    }
    if (result == kChunkNoRoom) {
      // The ring is nearly full: nap until the mixer has drained some, or
      // until Stop wakes us.
      std::unique_lock<std::mutex> lock(s->wakeMutex);
      s->wake.wait_for(lock, std::chrono::milliseconds(5),
                       [s] { return s->stopRequested.load(std::memory_order_acquire); });
    }
  }
}

bool Valid(int stream) { return stream >= 0 && stream < kMusicStreamCount && streams[stream].used; }

}  // namespace

int MusicStreamOpen(const char *path, MusicOpenResult *result) {
  MusicOpenResult dummy;
  if (!result) result = &dummy;
  int slot = -1;
  for (int i = 0; i < kMusicStreamCount && slot < 0; ++i)
    if (!streams[i].used) slot = i;
  FILE *file = OpenRegularFileStream(path, kMusicMaxFileBytes);
  if (!file) {
    *result = kMusicMissing;
    return -1;
  }
  if (slot < 0) {
    std::fclose(file);
    *result = kMusicNoSlot;
    return -1;
  }
  MusicStream &s = streams[slot];
  const ov_callbacks callbacks = {FileRead, FileSeek, FileClose, FileTell};
  if (ov_open_callbacks(file, &s.vf, nullptr, 0, callbacks) != 0) {
    std::fclose(file);  // vorbisfile leaves the file open when it refuses it
    *result = kMusicNotOgg;
    return -1;
  }
  const vorbis_info *info = ov_info(&s.vf, -1);
  if (!info || info->channels <= 0 || info->rate < 8000 || info->rate > 192000) {
    ov_clear(&s.vf);
    *result = kMusicNotOgg;
    return -1;
  }
  s.used = true;
  s.loop = false;
  s.silent = false;
  s.decodeDone.store(true);
  s.written.store(0);
  s.read.store(0);
  *result = kMusicOpened;
  return slot;
}

void MusicStreamStop(int stream) {
  if (!Valid(stream)) return;
  MusicStream &s = streams[stream];
  if (!s.worker.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(s.wakeMutex);
    s.stopRequested.store(true, std::memory_order_release);
  }
  s.wake.notify_all();
  s.worker.join();
  s.stopRequested.store(false);
}

void MusicStreamStart(int stream, bool loop) {
  if (!Valid(stream)) return;
  MusicStream &s = streams[stream];
  MusicStreamStop(stream);
  s.loop = loop;
  MusicRateReset(s.rate);
  s.written.store(0);
  s.read.store(0);
  s.decodeDone.store(false);
  s.soundSinceStart = false;
  if (s.silent || (ov_pcm_seek(&s.vf, 0) != 0 && ov_raw_seek(&s.vf, 0) != 0)) {
    s.decodeDone.store(true);
    return;
  }
  while (MusicStreamBuffered(stream) < kPrefillFrames) {
    const ChunkResult result = DecodeChunk(s);
    if (result == kChunkEnd) {
      s.decodeDone.store(true);
      return;  // the whole file fitted: no worker needed
    }
    if (result == kChunkNoRoom) break;
  }
  s.worker = std::thread(Worker, &s);
}

void MusicStreamClose(int stream) {
  if (!Valid(stream)) return;
  MusicStreamStop(stream);
  ov_clear(&streams[stream].vf);
  streams[stream].used = false;
}

// The workers keep their rings full.
void MusicStreamsFeed() {}

int MusicStreamRead(int stream, int16_t *out, int frames) {
  MusicStream &s = streams[stream];
  const uint32_t r = s.read.load(std::memory_order_relaxed);
  const uint32_t w = s.written.load(std::memory_order_acquire);
  const int count = MusicRingTake(s.ring, kRingFrames, r, w, out, frames);
  s.read.store(r + (uint32_t)count, std::memory_order_release);
  return count;
}

bool MusicStreamFinished(int stream) {
  const MusicStream &s = streams[stream];
  return s.decodeDone.load(std::memory_order_acquire) &&
         s.written.load(std::memory_order_acquire) == s.read.load(std::memory_order_relaxed);
}

int MusicStreamBuffered(int stream) {
  const MusicStream &s = streams[stream];
  return (int)(s.written.load(std::memory_order_acquire) - s.read.load(std::memory_order_acquire));
}
