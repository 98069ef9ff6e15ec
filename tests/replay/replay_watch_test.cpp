// A recorded game is the game: the real program plays a script, keeps the
// game's replay beside the profile, and quilbara-replay --watch plays the
// replay back with the same trace from the game's first frame to its last,
// the same score and wave. And a file that is not such a replay is refused
// with a message and status 1, never played.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/replay_file.h"
#include "support/replay.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<uint8_t> ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path &path, const std::vector<uint8_t> &bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// The frames of the recording's last game: the last run of frames that are
// not the menu's.
std::vector<json> LastGame(const ReplayRun &run) {
  size_t end = run.frames.size();
  while (end > 0 && run.frames[end - 1]["screen"] == "menu") end--;
  size_t begin = end;
  while (begin > 0 && run.frames[begin - 1]["screen"] != "menu") begin--;
  return std::vector<json>(run.frames.begin() + long(begin), run.frames.begin() + long(end));
}

// `tail` is the end of `list`.
bool EndsWith(const json &list, const json &tail) {
  if (!list.is_array() || !tail.is_array() || tail.size() > list.size()) return false;
  const size_t skip = list.size() - tail.size();
  for (size_t i = 0; i < tail.size(); i++) {
    if (list[skip + i] != tail[i]) return false;
  }
  return true;
}

struct Watched {
  ReplayRun recording, watch;
  std::vector<json> game;  // the recording's last game
  std::unique_ptr<GameReplay> replay;
};

Watched RecordAndWatch(const std::string &script, int frames) {
  Watched w;
  const std::string home = MakeTempFolder();
  ReplayOptions record;
  record.frames = frames;
  record.opsFrom = 0;
  record.opsTo = frames;
  record.home = home;
  w.recording = RunReplay(script, record);
  w.game = LastGame(w.recording);

  const fs::path file = fs::path(home) / "Documents/replays/last.qbreplay";
  const std::vector<uint8_t> bytes = ReadBytes(file);
  w.replay = std::make_unique<GameReplay>();
  const char *error = nullptr;
  EXPECT_TRUE(ReplayDecode(bytes.data(), bytes.size(), w.replay.get(), &error))
      << (error ? error : "");

  ReplayOptions watch;
  watch.watch = file.string();
  watch.opsFrom = 0;
  watch.opsTo = frames;
  watch.timeoutSeconds = 120;
  w.watch = RunReplay("", watch);
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return w;
}

// Frame by frame the same, frame numbers aside. The recording's first game
// frame also holds what the menu drew and asked of the sounds in its last
// frame, before it called the game: the watch's first frame is its end.
void ExpectSameGame(const Watched &w) {
  ASSERT_EQ(w.watch.exitStatus, 0) << w.watch.errors;
  ASSERT_FALSE(w.game.empty());
  ASSERT_EQ(w.watch.frames.size(), w.game.size());
  for (size_t i = 0; i < w.game.size(); i++) {
    json recorded = w.game[i], watched = w.watch.frames[i];
    recorded.erase("frame");
    watched.erase("frame");
    if (i == 0) {
      EXPECT_TRUE(EndsWith(recorded["ops"], watched["ops"])) << "first frame's draws";
      EXPECT_TRUE(EndsWith(recorded["sounds"], watched["sounds"])) << "first frame's sounds";
      recorded.erase("ops");
      recorded.erase("sounds");
      watched.erase("ops");
      watched.erase("sounds");
    }
    ASSERT_EQ(recorded, watched) << "game frame " << i;
  }
  const json &last = w.game.back()["state"];
  const std::string result = "score " + std::to_string(last["score"].get<int>()) + " wave " +
                             std::to_string(last["wave"].get<int>()) + " frames " +
                             std::to_string(w.game.size()) + "\n";
  EXPECT_EQ(w.watch.output, result);
  EXPECT_EQ(w.replay->score, last["score"].get<int>());
}

struct GameCase {
  const char *name;
  std::string script;
  int frames;
  ReplayEnd end;
};

}  // namespace

TEST(ReplayWatch, EveryWayAGameGoesWatchesAsItWasPlayed) {
  const GameCase cases[] = {
      // Enter at 130: the fade, then the game from frame 171.
      {"to game over, firing", "130 tap Enter\n" + TurretScript(180, 3000), 4000, kReplayGameOver},
      {"left with Escape", "130 tap Enter\n" + TurretScript(180, 600) + "650 tap Escape\n", 800,
       kReplayEscape},
      {"paused twice, with U's ring and keys changed in the pause",
       "130 tap Enter\n" + TurretScript(180, 900) +
           "300 tap P\n320 down Left\n340 tap P\n360 up Left\n500 down P\n530 up P\n"
           "540 tap U\n600 tap P\n900 tap Escape\n",
       1000, kReplayEscape},
      {"P held into the game: paused on its first frame",
       "100 down P\n130 tap Enter\n200 up P\n220 tap P\n400 tap Escape\n", 500, kReplayEscape},
      {"a focus loss with keys changed behind it",
       "130 tap Enter\n" + TurretScript(180, 1200) +
           "400 focus lost\n410 down Right\n430 up Right\n440 down Up\n450 focus gained\n"
           "470 up Up\n1200 tap Escape\n",
       1400, kReplayEscape},
      {"the window closed", "130 tap Enter\n" + TurretScript(180, 700) + "700 close\n", 800,
       kReplayClosed},
  };
  for (const GameCase &c : cases) {
    SCOPED_TRACE(c.name);
    const Watched w = RecordAndWatch(c.script, c.frames);
    ExpectSameGame(w);
    EXPECT_EQ(w.replay->end, c.end);
  }
}

TEST(ReplayWatch, AGameStartingWithTheLastOnesChipsAndCooldownWatchesAsPlayed) {
  // The first game is left with Escape while chips fly and fire is held;
  // the second starts with both.
  const Watched w = RecordAndWatch("130 tap Enter\n" + TurretScript(180, 312) +
                                       "312 tap Escape\n340 tap Enter\n" + TurretScript(400, 900) +
                                       "900 tap Escape\n",
                                   1000);
  ASSERT_GT(w.game.front()["state"]["particles"].get<int>(), 0);
  EXPECT_GT(w.replay->start.fireCooldown, 0);
  ExpectSameGame(w);
}

TEST(ReplayWatch, AFileThatIsNoReplayOfThisGameIsRefused) {
  const fs::path folder = MakeTempFolder();
  // A good replay to spoil.
  const std::string home = (folder / "home").string();
  ReplayOptions record;
  record.frames = 400;
  record.home = home;
  ASSERT_EQ(
      RunReplay("130 tap Enter\n" + TurretScript(180, 300) + "300 tap Escape\n", record).exitStatus,
      0);
  const std::vector<uint8_t> good = ReadBytes(fs::path(home) / "Documents/replays/last.qbreplay");
  ASSERT_FALSE(good.empty());

  struct Case {
    const char *name;
    std::function<void(const fs::path &)> make;
    const char *message;
  };
  const Case cases[] = {
      {"missing", [](const fs::path &) {}, "no such file"},
      {"a folder", [](const fs::path &p) { fs::create_directory(p); }, "not a plain file"},
      {"a FIFO", [](const fs::path &p) { mkfifo(p.c_str(), 0600); }, "not a plain file"},
      {"truncated",
       [&](const fs::path &p) {
         WriteBytes(p, std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)));
       },
       "cut short"},
      {"oversized",
       [&](const fs::path &p) {
         std::vector<uint8_t> big = good;
         big.resize(kReplayMaxBytes + 100);
         WriteBytes(p, big);
       },
       "too large"},
      {"bit-flipped",
       [&](const fs::path &p) {
         std::vector<uint8_t> flipped = good;
         flipped[flipped.size() / 2] ^= 4;
         WriteBytes(p, flipped);
       },
       "checksum"},
      {"a newer version",
       [&](const fs::path &p) {
         std::vector<uint8_t> newer = good;
         newer[4]++;
         WriteBytes(p, newer);
       },
       "newer Quilbara"},
      {"a profile", [&](const fs::path &p) { WriteBytes(p, std::vector<uint8_t>(56, 0)); },
       "not a Quilbara replay"},
  };
  for (const Case &c : cases) {
    const fs::path file = folder / (std::string("case-") + c.name);
    c.make(file);
    ReplayOptions watch;
    watch.watch = file.string();
    watch.timeoutSeconds = 30;
    const ReplayRun run = RunReplay("", watch);
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.name << ": " << run.errors;
    EXPECT_TRUE(run.frames.empty()) << c.name << ": a game was shown";
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}
