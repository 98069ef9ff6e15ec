// quilbara-watch REPLAY: a recorded game in a real window with sound, at the
// game's own speed. Space pauses, Right steps a frame while paused, F runs
// four times as fast, Escape leaves. quilbara-replay --watch starts it.
#include <cstdio>

#include "replay/watch.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quilbara-watch REPLAY\n");
    return 2;
  }
  return WatchReplay(argv[1], true);
}
