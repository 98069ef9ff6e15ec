// Plain-file reads for the kit's loaders: stat before open so a device is
// never opened at all, O_NONBLOCK so a FIFO swapped in meanwhile cannot hold
// the open, and fstat after it for what was really opened.
#include "kit/internal/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

static bool PlainAndSmallEnough(const struct stat &info, int64_t maxBytes) {
  return S_ISREG(info.st_mode) && info.st_size >= 0 && (int64_t)info.st_size <= maxBytes;
}

int OpenRegularFile(const char *path, int64_t maxBytes, int64_t *size) {
  if (!path || !*path) return -1;
  struct stat info;
  if (stat(path, &info) != 0 || !PlainAndSmallEnough(info, maxBytes)) return -1;
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  const int flags = fcntl(fd, F_GETFL);
  // Reads of a plain file never wait anyway; stdio expects a blocking one.
  if (fstat(fd, &info) != 0 || !PlainAndSmallEnough(info, maxBytes) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  if (size) *size = (int64_t)info.st_size;
  return fd;
}

FILE *OpenRegularFileStream(const char *path, int64_t maxBytes) {
  const int fd = OpenRegularFile(path, maxBytes);
  if (fd < 0) return nullptr;
  FILE *file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

bool ReadRegularFile(const char *path, int64_t maxBytes, std::vector<uint8_t> *out) {
  out->clear();
  int64_t size = 0;
  const int fd = OpenRegularFile(path, maxBytes, &size);
  if (fd < 0) return false;
  bool ok = true;
  try {
    out->resize((size_t)size);
  } catch (const std::bad_alloc &) {
    ok = false;
  }
  size_t done = 0;
  while (ok && done < out->size()) {
    const ssize_t got = read(fd, out->data() + done, out->size() - done);
    if (got < 0 && errno == EINTR) continue;
    // An error, or the file shrank while it was read.
    if (got <= 0)
      ok = false;
    else
      done += (size_t)got;
  }
  close(fd);
  if (!ok) std::vector<uint8_t>().swap(*out);
  return ok;
}
