// A long game is the game too: the key script of late_game/ plays the whole
// program into wave 14, where every alien kind is drawn, and leaves with
// Escape once all twelve have been on the field together. The game is
// recorded as quilbara-replay records it (in-process here, so that the
// alien pool can be looked at as the game runs; the look only reads, and
// quilbara-replay run on the script writes the very same trace), and
// quilbara-replay --watch plays its replay back with the same trace, line for
// line from the game's first frame to its last, and the same score and wave.
//
// The script was found by quilbara-late-wave-search (its first lines say
// how); what it reaches is counted here from the game itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "aliens/alien_kinds.h"
#include "aliens/spawn_director.h"
#include "base/alien.h"
#include "base/game_state.h"
#include "base/random.h"
#include "game/game.h"
#include "game/replay_file.h"
#include "kit/headless/headless.h"
#include "shell/entry.h"
#include "support/program_state.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "trace_state.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What the game showed while it was recorded, from its own records.
struct Census {
  int bestWave;
  uint32_t lateKinds;     // bit per kind on the field in wave 14 or later
  int mostKindsTogether;  // most kinds on the field in one frame of those waves
};

Census census;

// The first wave past the kind table's rows: every kind as likely.
constexpr int kLateWave = kWaveKindRows + 1;

// After every flip of the recording: reads the pool, changes nothing.
void CountKinds() {
  if (!spritesPicture) return;  // the menu
  if (GameState.wave > census.bestWave) census.bestWave = GameState.wave;
  if (GameState.wave < kLateWave) return;
  uint32_t kinds = 0;
  for (const Alien &alien : AlienPool) {
    if (alien.active == 1 && alien.arrivalProgress >= 1.0f) kinds |= 1u << alien.kind;
  }
  census.lateKinds |= kinds;
  if (__builtin_popcount(kinds) > census.mostKindsTogether)
    census.mostKindsTogether = __builtin_popcount(kinds);
}

std::vector<std::string> ReadLines(const fs::path &path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// A trace line without its frame number, which counts from the program's
// start in the recording and from the game's in the watch.
std::string WithoutFrame(const std::string &line) {
  const size_t comma = line.find(',');
  return comma == std::string::npos ? line : line.substr(comma);
}

// The stretch around the first place two long lines differ, for the message.
std::string WhereTheyPart(const std::string &recorded, const std::string &watched) {
  size_t at = 0;
  while (at < recorded.size() && at < watched.size() && recorded[at] == watched[at]) at++;
  const size_t from = at > 80 ? at - 80 : 0;
  return "recorded ..." + recorded.substr(from, 160) + "... watched ..." +
         watched.substr(from, 160) + "...";
}

bool IsMenuLine(const std::string &line) {
  return line.find("\"screen\":\"menu\"") != std::string::npos;
}

// `tail` is the end of `list`; both absent counts too.
bool EndsWith(const json &list, const json &tail) {
  if (list.is_null() && tail.is_null()) return true;
  if (!list.is_array() || !tail.is_array() || tail.size() > list.size()) return false;
  return std::equal(tail.begin(), tail.end(), list.end() - long(tail.size()));
}

}  // namespace

TEST(ReplayWatch, ALateWaveWithEveryAlienKindWatchesAsPlayed) {
  const fs::path script =
      fs::path(QUILBARA_SOURCE_DIR) / "tests/replay/late_game/wave14_every_kind.txt";
  std::ifstream scriptFile(script);
  const std::string scriptText((std::istreambuf_iterator<char>(scriptFile)),
                               std::istreambuf_iterator<char>());
  const std::string header = scriptText.substr(0, scriptText.find('\n'));
  int frames = 0, opsFrom = 0, opsTo = 0;
  ASSERT_EQ(std::sscanf(header.c_str(), "# frames %d ops %d:%d", &frames, &opsFrom, &opsTo), 3)
      << script << " starts with \"# frames N ops A:B\"";

  // The recording, as quilbara-replay --script makes it.
  const fs::path folder = MakeTempFolder();
  const fs::path home = folder / "home";
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  ResetProgramState();
  SeedRandom(0);
  HeadlessReset();
  const std::string scriptPath = script.string(), tracePath = (folder / "record.jsonl").string();
  HeadlessOptions options;
  options.scriptPath = scriptPath.c_str();
  options.tracePath = tracePath.c_str();
  options.frames = frames;
  options.opsFrom = opsFrom;
  options.opsTo = opsTo;
  ASSERT_TRUE(HeadlessConfigure(options));
  HeadlessSetStateWriter(TraceWriteState);
  census = Census{};
  HeadlessSetFlipHook(CountKinds);
  const int status = GameEntry();
  HeadlessSetFlipHook(nullptr);
  ASSERT_TRUE(HeadlessFinish());
  ASSERT_EQ(status, 0);

  EXPECT_GE(census.bestWave, kLateWave);
  EXPECT_EQ(census.lateKinds, (1u << kAlienKindCount) - 1) << "kinds seen in the late wave";
  EXPECT_EQ(census.mostKindsTogether, kAlienKindCount) << "every kind on the field at once";

  // quilbara-replay itself, on the same script, writes the same trace: the
  // look at the pool changed nothing.
  const std::vector<std::string> recorded = ReadLines(tracePath);
  ReplayOptions program;
  program.frames = frames;
  program.opsFrom = opsFrom;
  program.opsTo = opsTo;
  program.keepLines = true;
  const ReplayRun byProgram = RunReplay(scriptText, program);
  ASSERT_EQ(byProgram.exitStatus, 0) << byProgram.errors;
  ASSERT_EQ(byProgram.lines.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); i++) {
    ASSERT_TRUE(byProgram.lines[i] == recorded[i])
        << "frame " << i << ": " << WhereTheyPart(recorded[i], byProgram.lines[i]);
  }

  // The recording's last game: the last run of lines that are not the menu's.
  size_t end = recorded.size();
  while (end > 0 && IsMenuLine(recorded[end - 1])) end--;
  size_t begin = end;
  while (begin > 0 && !IsMenuLine(recorded[begin - 1])) begin--;
  ASSERT_LT(begin, end);
  const json last = json::parse(recorded[end - 1])["state"];
  EXPECT_GE(last["wave"].get<int>(), kLateWave);

  const fs::path file = home / "Documents/replays/last.qbreplay";
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  auto replay = std::make_unique<GameReplay>();
  const char *error = nullptr;
  ASSERT_TRUE(ReplayDecode(bytes.data(), bytes.size(), replay.get(), &error))
      << (error ? error : "");
  EXPECT_EQ(replay->end, kReplayEscape);
  EXPECT_EQ(replay->score, last["score"].get<int>());
  EXPECT_EQ(replay->wave, last["wave"].get<int>());

  // The watch numbers its frames from the game's first.
  ReplayOptions watch;
  watch.watch = file.string();
  watch.opsFrom = opsFrom - int(begin);
  watch.opsTo = opsTo - int(begin);
  watch.timeoutSeconds = 120;
  watch.keepLines = true;
  const ReplayRun watched = RunReplay("", watch);
  ASSERT_EQ(watched.exitStatus, 0) << watched.errors;
  ASSERT_EQ(watched.lines.size(), end - begin);

  // The recording's first game line also holds what the menu drew and asked
  // of the sounds in its last frame, before it called the game: the watch's
  // first line is its end.
  json first = json::parse(recorded[begin]), watchedFirst = json::parse(watched.lines[0]);
  EXPECT_TRUE(EndsWith(first["ops"], watchedFirst["ops"])) << "first frame's draws";
  EXPECT_TRUE(EndsWith(first["sounds"], watchedFirst["sounds"])) << "first frame's sounds";
  for (json *line : {&first, &watchedFirst}) {
    for (const char *key : {"frame", "ops", "sounds"}) line->erase(key);
  }
  EXPECT_EQ(first, watchedFirst);
  size_t traced = 0;
  for (size_t i = 1; i < watched.lines.size(); i++) {
    const std::string a = WithoutFrame(recorded[begin + i]), b = WithoutFrame(watched.lines[i]);
    ASSERT_TRUE(a == b) << "game frame " << i << ": " << WhereTheyPart(a, b);
    traced += watched.lines[i].find("\"ops\":[") != std::string::npos;
  }
  EXPECT_GT(traced, 0u) << "the late frames' draws were compared";

  const std::string result = "score " + std::to_string(last["score"].get<int>()) + " wave " +
                             std::to_string(last["wave"].get<int>()) + " frames " +
                             std::to_string(end - begin) + "\n";
  EXPECT_EQ(watched.output, result);

  const double minutes = double(replay->frames) * 0.014 / 60.0;
  std::printf(
      "late game: wave %d, %d frames (%.1f minutes); replay %zu bytes, %.0f bytes a minute\n",
      last["wave"].get<int>(), replay->frames, minutes, bytes.size(),
      double(bytes.size()) / minutes);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
