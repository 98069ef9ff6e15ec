// For the fuzz targets whose reader opens a path (the music streams): the
// input's bytes as a file, in memory.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The path of one in-memory file, rewritten with each input; valid until the
// next call.
inline const char *InputAsFile(const uint8_t *data, size_t size) {
  static const int fd = memfd_create("input", MFD_CLOEXEC);
  static char path[64];
  if (fd < 0) __builtin_trap();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != (ssize_t)size) __builtin_trap();
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return path;
}
