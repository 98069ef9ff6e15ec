// quilbara-replay: the whole program on the headless kit, driven by a script,
// writing one trace line a frame.
//   quilbara-replay --script FILE --trace OUT.jsonl [--frames N] [--ops FROM:TO] [--home DIR]
//   quilbara-replay --watch REPLAY [--trace OUT.jsonl [--ops FROM:TO]]
// --watch plays a recorded game back: with --trace here, on the headless
// kit; without it in a window, through quilbara-watch beside this program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/headless/headless.h"
#include "shell/entry.h"
#include "trace_state.h"
#include "watch.h"

static int Usage(const char *why) {
  std::fprintf(stderr,
               "quilbara-replay: %s\n"
               "usage: quilbara-replay --script FILE --trace OUT.jsonl [--frames N] "
               "[--ops FROM:TO] [--home DIR]\n"
               "       quilbara-replay --watch REPLAY [--trace OUT.jsonl [--ops FROM:TO]]\n",
               why);
  return 2;
}

static bool ParseCount(const char *text, int *value) {
  if (!text || !*text) return false;
  char *end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < 0 || v > 2000000000L) return false;
  *value = int(v);
  return true;
}

int main(int argc, char **argv) {
  HeadlessOptions options;
  const char *home = nullptr;
  const char *watch = nullptr;
  // Every option takes a value: they go two by two.
  for (int i = 1; i < argc; i += 2) {
    const char *arg = argv[i];
    const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(arg, "--script") == 0 && value) {
      options.scriptPath = value;
    } else if (std::strcmp(arg, "--trace") == 0 && value) {
      options.tracePath = value;
    } else if (std::strcmp(arg, "--frames") == 0 && value) {
      if (!ParseCount(value, &options.frames) || options.frames == 0)
        return Usage("--frames needs a count above 0");
    } else if (std::strcmp(arg, "--ops") == 0 && value) {
      const char *colon = std::strchr(value, ':');
      char from[16];
      size_t length = colon ? size_t(colon - value) : 0;
      if (!colon || length == 0 || length >= sizeof from) return Usage("--ops needs FROM:TO");
      std::memcpy(from, value, length);
      from[length] = '\0';
      if (!ParseCount(from, &options.opsFrom) || !ParseCount(colon + 1, &options.opsTo) ||
          options.opsTo < options.opsFrom)
        return Usage("--ops needs FROM:TO with FROM <= TO");
    } else if (std::strcmp(arg, "--watch") == 0 && value) {
      watch = value;
    } else if (std::strcmp(arg, "--home") == 0 && value) {
      home = value;
    } else {
      return Usage(value || arg[0] != '-' ? "unknown argument" : "missing value");
    }
  }
  if (watch) {
    if (options.scriptPath || options.frames || home) return Usage("--watch takes no script");
    if (!options.tracePath) {
      // The window and the sound are the desktop kit's: its own program.
      if (options.opsFrom >= 0) return Usage("--ops needs --trace");
      char program[4096];
      const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
      if (length <= 0) return Usage("cannot find quilbara-watch");
      program[length] = '\0';
      char *slash = std::strrchr(program, '/');
      std::snprintf(slash + 1, sizeof program - size_t(slash + 1 - program), "quilbara-watch");
      char *const watchArgs[] = {program, const_cast<char *>(watch), nullptr};
      execv(program, watchArgs);
      std::fprintf(stderr, "quilbara-replay: cannot run %s\n", program);
      return 1;
    }
    if (!HeadlessConfigure(options)) return 2;
    HeadlessSetStateWriter(TraceWriteState);
    const int status = WatchReplay(watch, false, HeadlessTraceStartsHere);
    HeadlessFinish();
    return status;
  }
  if (!options.scriptPath) return Usage("--script is required");
  if (!options.tracePath) return Usage("--trace is required");

  if (home) {
    // The game takes only an absolute HOME (a relative one would move with
    // the current folder) and falls back to its own folder otherwise: a
    // relative --home is made absolute here, from where the tool started.
    static char absoluteHome[4096];
    if (home[0] != '/') {
      char cwd[4096];
      if (!getcwd(cwd, sizeof cwd) || std::snprintf(absoluteHome, sizeof absoluteHome, "%s/%s", cwd,
                                                    home) >= int(sizeof absoluteHome))
        return Usage("--home is too long");
      home = absoluteHome;
    }
    setenv("HOME", home, 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  if (!HeadlessConfigure(options)) return 2;
  HeadlessSetStateWriter(TraceWriteState);
  int status = GameEntry();
  if (!HeadlessFinish()) return 4;
  return status;
}
