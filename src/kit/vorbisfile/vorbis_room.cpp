// The address-space check in front of libvorbis (vorbis_room.h).
#include "kit/internal/vorbis_room.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// Pages the process maps now: the first field of /proc/self/statm. -1 when
// it cannot be read.
static long long MappedPages() {
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[64];
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return -1;
  long long pages = 0;
  ssize_t i = 0;
  for (; i < got && text[i] >= '0' && text[i] <= '9'; ++i) pages = pages * 10 + (text[i] - '0');
  return i > 0 ? pages : -1;
}

bool VorbisRoom() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  const long long pages = MappedPages();
  const long pageBytes = sysconf(_SC_PAGESIZE);
  if (pages < 0 || pageBytes <= 0) return true;
  const long long mapped = pages * pageBytes;
  return (long long)limit.rlim_cur - mapped >= kVorbisRoomBytes;
}
