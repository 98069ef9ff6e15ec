// Streamed music: an Ogg Vorbis file decoded ahead by a worker thread of the
// kit into a lock-free ring that the mixer drains. The worker touches only its
// own stream record, never game data. Called by the mixer (mixer.cpp): Open,
// Start, Stop and Close from the game thread, Read and Finished from the
// render.
// Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

constexpr int kMusicStreamCount = 4;

enum MusicOpenResult {
  kMusicOpened,
  kMusicMissing,  // no such file, or it cannot be read
  kMusicNotOgg,   // the file is there but is not Ogg Vorbis
  kMusicNoSlot,   // every stream record is in use
};

// Opens the file without decoding anything; returns the stream or -1.
int MusicStreamOpen(const char *path, MusicOpenResult *result);
// Rewinds, empties the ring, decodes a little ahead, then starts the worker.
// The mixer must not be reading this stream meanwhile.
void MusicStreamStart(int stream, bool loop);
// Ends the worker and waits for it; the ring keeps what it holds.
void MusicStreamStop(int stream);
// Stops and closes the file; the record is free again.
void MusicStreamClose(int stream);
// Once a flip, on the game thread: a build without threads decodes a bounded
// amount ahead for every playing stream here; with a worker it has nothing
// to do.
void MusicStreamsFeed();

// Render side: moves up to `frames` stereo frames at 44100 Hz out of the ring,
// returns how many there were.
int MusicStreamRead(int stream, int16_t *out, int frames);
// True once the worker has decoded the whole file (no loop) and the ring is
// empty: the music is over.
bool MusicStreamFinished(int stream);
// Frames decoded and waiting in the ring.
int MusicStreamBuffered(int stream);
