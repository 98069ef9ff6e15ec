// Opening the files the kit reads from the data folder (pictures, sounds and
// music) so that nothing but a plain file of a sensible size is read: a FIFO
// or a device in a file's place (or a link to one, such as /dev/zero) would
// block the game before its window, or feed it without end. Anything else is
// treated as a missing file. Used by the TGA reader, the sound loaders and
// the music streams. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// A read-only descriptor of the regular file at path, opened without ever
// blocking, or -1 when there is none, it is something else, or it holds more
// than maxBytes. size, if given, receives its length.
int OpenRegularFile(const char *path, int64_t maxBytes, int64_t *size = nullptr);

// The same as a stdio stream for "rb" reading, or null.
FILE *OpenRegularFileStream(const char *path, int64_t maxBytes);

// Reads the whole regular file (at most maxBytes) into out; false, with out
// empty, when it cannot be opened as above, cannot be read whole, or its
// bytes cannot be held in memory.
bool ReadRegularFile(const char *path, int64_t maxBytes, std::vector<uint8_t> *out);
