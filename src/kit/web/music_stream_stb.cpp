// Music streams for a build without threads (the browser): stb_vorbis decodes
// ahead on the game's own thread, a bounded amount at each flip
// (MusicStreamsFeed), into the ring that the mixer drains. The ring and its
// rate conversion are the threaded streams' own (music_ring.cpp), so a
// looping stream joins its end to its start without a gap.

#include "kit/internal/music_ring.h"
#include "kit/internal/music_stream.h"
#include "kit/internal/stb_ogg.h"

namespace {

constexpr int kRingFrames = 1 << 15;  // about 0.75 s
constexpr int kPrefillFrames = 8192;  // decoded by Start itself, so the first render has music
// Each flip tops the ring up to this much music ahead (about 0.37 s, more
// than a stalled page usually loses), decoding at most kFeedFrames of the
// file: a bound on the flip's cost, and still six times what a 14 ms frame
// plays.
constexpr int kAheadFrames = 16384;
constexpr int kFeedFrames = 4096;
constexpr int kDecodeFrames = 1024;  // largest single read from the file

struct MusicStream {
  bool used;
  bool playing;  // started and not stopped: the feed tops it up
  bool loop;
  bool decodeDone;  // the end was reached (no loop): nothing more will come
  // Whether the file gave any sound since the last rewind; a looping file
  // without any (headers only, or its audio cut off) would otherwise rewind
  // thousands of times a flip and stall the page.
  bool soundSinceStart;
  StbOggReader *reader;
  uint32_t written, read;  // frames ever written and read since Start; they wrap together
  MusicRate rate;
  int16_t ring[kRingFrames * 2];
  int16_t decoded[kDecodeFrames * 2];
};

MusicStream streams[kMusicStreamCount];

bool Valid(int stream) { return stream >= 0 && stream < kMusicStreamCount && streams[stream].used; }

int Buffered(const MusicStream &s) { return (int)(s.written - s.read); }

// Decodes one read of the file into the ring. Returns the file frames taken,
// 0 when there was no room, -1 at the end (no loop) or when the file fails.
int DecodeChunk(MusicStream &s) {
  const int rate = StbOggRate(s.reader);
  const int channels = StbOggChannels(s.reader);
  // Read no more than the ring can take after conversion.
  int frames = (int)((int64_t)(kRingFrames - Buffered(s) - 2) * rate / kMusicOutputRate);
  if (frames > kDecodeFrames) frames = kDecodeFrames;
  if (frames < 64) return 0;
  const int got = StbOggRead(s.reader, s.decoded, frames);
  if (got == 0) {
    if (!s.loop || !s.soundSinceStart || !StbOggRewind(s.reader)) return -1;
    s.soundSinceStart = false;
    return 1;  // the join: on from the first sample, the converter state intact
  }
  s.soundSinceStart = true;
  MusicRingPut(s.rate, s.decoded, got, channels, rate, s.ring, kRingFrames, s.written, s.read);
  return got;
}

// Decodes until `ahead` frames wait or `budget` file frames were read.
void TopUp(MusicStream &s, int ahead, int budget) {
  while (!s.decodeDone && Buffered(s) < ahead && budget > 0) {
    const int taken = DecodeChunk(s);
    if (taken < 0) s.decodeDone = true;
    if (taken <= 0) return;
    budget -= taken;
  }
}

}  // namespace

int MusicStreamOpen(const char *path, MusicOpenResult *result) {
  MusicOpenResult dummy;
  if (!result) result = &dummy;
  int slot = -1;
  for (int i = 0; i < kMusicStreamCount && slot < 0; ++i)
    if (!streams[i].used) slot = i;
  FILE *probe = path ? std::fopen(path, "rb") : nullptr;
  if (!probe) {
    *result = kMusicMissing;
    return -1;
  }
  std::fclose(probe);
  if (slot < 0) {
    *result = kMusicNoSlot;
    return -1;
  }
  bool notOgg = false;
  StbOggReader *reader = StbOggOpen(path, &notOgg);
  if (!reader) {
    *result = notOgg ? kMusicNotOgg : kMusicMissing;
    return -1;
  }
  MusicStream &s = streams[slot];
  s.used = true;
  s.playing = false;
  s.loop = false;
  s.decodeDone = true;
  s.reader = reader;
  s.written = s.read = 0;
  *result = kMusicOpened;
  return slot;
}

void MusicStreamStart(int stream, bool loop) {
  if (!Valid(stream)) return;
  MusicStream &s = streams[stream];
  s.loop = loop;
  MusicRateReset(s.rate);
  s.written = s.read = 0;
  s.decodeDone = !StbOggRewind(s.reader);
  s.soundSinceStart = false;
  s.playing = !s.decodeDone;
  TopUp(s, kPrefillFrames, kPrefillFrames * 8);
}

void MusicStreamStop(int stream) {
  if (Valid(stream)) streams[stream].playing = false;
}

void MusicStreamClose(int stream) {
  if (!Valid(stream)) return;
  MusicStream &s = streams[stream];
  StbOggClose(s.reader);
  s.reader = nullptr;
  s.used = false;
  s.playing = false;
}

void MusicStreamsFeed() {
  for (MusicStream &s : streams)
    if (s.used && s.playing) TopUp(s, kAheadFrames, kFeedFrames);
}

int MusicStreamRead(int stream, int16_t *out, int frames) {
  MusicStream &s = streams[stream];
  const int count = MusicRingTake(s.ring, kRingFrames, s.read, s.written, out, frames);
  s.read += (uint32_t)count;
  return count;
}

bool MusicStreamFinished(int stream) {
  const MusicStream &s = streams[stream];
  return s.decodeDone && s.written == s.read;
}

int MusicStreamBuffered(int stream) { return Buffered(streams[stream]); }
