// Runs quilbara-replay on a script and reads back its trace, for the tests
// that play the whole program on the headless kit.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct ReplayRun {
  int exitStatus = -1;                 // of quilbara-replay; -1 if it did not exit normally
  std::vector<nlohmann::json> frames;  // one object per flipped frame
  std::vector<std::string> lines;      // the trace's lines as written, with keepLines
  std::string errors;                  // what it wrote on stderr
  std::string output;                  // and on stdout
};

struct ReplayOptions {
  int frames = 0;    // --frames, 0 for none
  int opsFrom = -1;  // --ops FROM:TO, -1 for none
  int opsTo = -1;
  std::string home;        // --home, empty for a fresh temporary folder
  bool noHome = false;     // run with HOME unset and no --home
  std::string program;     // the replay program to run, empty for the build's
  int timeoutSeconds = 0;  // wall-clock limit (then killed, status 124), 0 for none
  int memoryLimitMb = 0;   // address-space limit of the run, 0 for none
  std::string watch;       // --watch this replay file instead of a script (no home then)
  bool keepLines = false;  // the trace kept as text in `lines`, not parsed into `frames`
};

ReplayRun RunReplay(const std::string &script, const ReplayOptions &options = {});

// A ship that turns on the spot through all eight headings while it fires,
// from `from` to `to`: it hits what comes at it, so aliens burst.
std::string TurretScript(int from, int to);
