// Room for libvorbis under an address-space limit (`ulimit -v`). libvorbis
// does not check its own allocations: one that fails in the middle of a
// decode is a crash, not an error. So the kit's Ogg readers (samples and
// music, src/kit/vorbisfile/) ask before each step that lets it allocate, and
// treat a process short of room as a file that did not load: that sound is
// silent, that music stops, the game goes on. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

// Address space libvorbis is given to work in for one open file: many times
// what the game's files need (their set-up, decode buffers and block store
// come to a few hundred kilobytes), so that other threads' allocations
// meanwhile do not use it up.
constexpr long long kVorbisRoomBytes = 4LL * 1024 * 1024;

// True when the process may map at least kVorbisRoomBytes more under its
// address-space limit, or has no limit (or the limit cannot be read). Reads
// the limit and /proc/self/statm with plain system calls: no allocation, safe
// on the music worker.
bool VorbisRoom();
