// The close box at every stage of a run: the title sliding in, the fade into
// a game, a game, the pause, the game-over sign zooming in and the screen
// fading out after it. Each time the program ends at once with status 0 and
// leaves the profile, all 56 bytes of it, in the documents folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/replay.h"
#include "support/test_support.h"
#include "support/trace_query.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A run with no profile before it saves the built-in one.
const int32_t kBuiltInFields[14] = {10, 10, 3000, 2000, 1000, 500, 250, 0, 5, 4, 3, 2, 1, 0};

std::vector<uint8_t> BuiltInBytes() {
  std::vector<uint8_t> bytes;
  for (int32_t field : kBuiltInFields) {
    for (int b = 0; b < 4; b++) bytes.push_back(uint8_t(uint32_t(field) >> (8 * b)));
  }
  return bytes;
}

std::vector<uint8_t> ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string kStartGame = "25 tap Enter\n";

// The frame at which an idle ship has lost its last life: aliens wear it
// down in a few thousand frames, the same ones in every run.
int LastLifeLostFrame() {
  static int frame = [] {
    ReplayOptions options;
    options.frames = 6000;
    ReplayRun run = RunReplay(kStartGame, options);
    return FirstFrameWhere(run, [](const json &frame) {
      return frame["screen"] == "game" && frame["state"].value("lives", -1) == 0;
    });
  }();
  return frame;
}

struct Stage {
  const char *name;
  std::string script;  // ends with the close at closeFrame
  int closeFrame;
  // What the last frame before the close shows, to prove the stage.
  const char *screen;
  bool (*during)(const ReplayRun &run, const json &last);
};

// The title's upper half comes in from the left edge.
bool TitleSliding(const ReplayRun &, const json &last) {
  const std::vector<json> title = OpsWithSource(last, "menu.tga", SourceOf(Sprite(kMenuTitle)));
  return !title.empty() && title[0]["dst"][0].get<int>() < 0;
}
bool NoGameYet(const ReplayRun &run, const json &) {
  for (const json &frame : run.frames) {
    if (frame["screen"] != "menu") return false;
  }
  return FirstFrameWithSound(run, "validated.ogg", "play") >= 0;
}
bool ShipAlive(const ReplayRun &, const json &last) { return last["state"]["lives"] > 0; }
bool Anything(const ReplayRun &, const json &) { return true; }
bool SignZooming(const ReplayRun &, const json &last) {
  return last["state"]["lives"] == 0 && last["fade"] == 1.0;
}
bool ScreenFading(const ReplayRun &, const json &last) {
  return last["state"]["lives"] == 0 && last["fade"].get<double>() < 1.0;
}

std::string At(int frame, const std::string &command) {
  return std::to_string(frame) + " " + command + "\n";
}

}  // namespace

TEST(CloseStages, TheCloseBoxEndsEveryStageAndSavesTheProfile) {
  const int lost = LastLifeLostFrame();
  ASSERT_GT(lost, 0) << "the idle ship outlived the run";

  // The sign zooms in over 100 frames, stands, and the screen fades from 200
  // frames after the last life on.
  const Stage stages[] = {
      {"title sliding in", At(8, "close"), 8, "menu", TitleSliding},
      {"fade into a game", At(30, "tap Enter") + At(50, "close"), 50, "menu", NoGameYet},
      {"in a game", kStartGame + At(200, "down Space") + At(200, "down Left") + At(260, "close"),
       260, "game", ShipAlive},
      {"paused", kStartGame + At(150, "down P") + At(151, "up P") + At(220, "close"), 220, "pause",
       Anything},
      {"game-over sign zooming in", kStartGame + At(lost + 40, "close"), lost + 40, "game",
       SignZooming},
      {"game-over fade", kStartGame + At(lost + 350, "close"), lost + 350, "game", ScreenFading},
  };
  for (const Stage &stage : stages) {
    SCOPED_TRACE(stage.name);
    const fs::path home = MakeTempFolder();
    const fs::path profile = home / "Documents" / "quilbar.prf";
    ReplayOptions options;
    options.home = home.string();
    options.frames = stage.closeFrame + 3000;  // as if closed, much later: a hang shows
    options.opsFrom = options.opsTo = stage.closeFrame - 1;
    ReplayRun run = RunReplay(stage.script, options);

    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    ASSERT_GE(int(run.frames.size()), stage.closeFrame);
    // The stage ends after the flip it is in; a game takes one more frame
    // to the menu, which ends after its own flip.
    EXPECT_LE(int(run.frames.size()), stage.closeFrame + 2) << "the close did not end the run";
    const json &last = run.frames[stage.closeFrame - 1];
    EXPECT_EQ(last["screen"], stage.screen);
    EXPECT_TRUE(stage.during(run, last)) << "the close came at another stage";

    ASSERT_TRUE(fs::exists(profile)) << "no profile written";
    EXPECT_EQ(fs::file_size(profile), 56u);
    EXPECT_EQ(ReadBytes(profile), BuiltInBytes());
    EXPECT_FALSE(fs::exists(profile.string() + ".tmp"));
    std::error_code ignored;
    fs::remove_all(home, ignored);
  }
}
