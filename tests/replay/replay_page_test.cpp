// The browser page's replays, in-process on the headless kit: a watch the
// page asks for starts only while the menu stands still, plays the game as
// recorded, and leaves the player's table, the run's values and the program
// itself (no close left behind) as it found them; an uploaded file is kept
// only when it reads; and storage keeps only the replays the game still has
// a use for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/profile.h"
#include "base/random.h"
#include "base/run_state.h"
#include "base/sound_bank.h"
#include "game/replay_file.h"
#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "shell/entry.h"
#include "shell/replay_folder.h"
#include "shell/replay_page.h"
#include "shell/replay_watch.h"
#include "support/program_state.h"
#include "support/replay.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A game played to its end by the real program, firing all the way: its
// replay file.
std::vector<uint8_t> RecordedGameOver() {
  static std::vector<uint8_t> bytes;
  if (!bytes.empty()) return bytes;
  const fs::path home = MakeTempFolder();
  const std::string script = "130 tap Enter\n" + TurretScript(180, 3000);
  ReplayOptions options;
  options.frames = 4000;
  options.home = home.string();
  EXPECT_EQ(RunReplay(script, options).exitStatus, 0);
  bytes = ReadBytes(home / "Documents/replays/last.qbreplay");
  fs::remove_all(home);
  return bytes;
}

ReplayWatchResult heardResult;
int heardStarted, heardDropped, heardEnded;
void Started() { heardStarted++; }
void Dropped() { heardDropped++; }
void Ended(const ReplayWatchResult &result, const GameReplay &) {
  heardEnded++;
  heardResult = result;
}

class ReplayPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    SeedRandom(0);
    HeadlessReset();
    gameWindow = new GameWindow();
    ASSERT_TRUE(gameWindow->Create(480, 480, 16, true, "Quilbara"));
    SoundBankLoad();
    ReplayPageOnWatch(Started, Dropped, Ended);
    heardStarted = heardDropped = heardEnded = 0;
    replays = fs::path(home.path) / "Documents/replays";
  }
  void TearDown() override {
    ReplayPageMenuStill(false);
    SoundBankFree();
    delete gameWindow;
    gameWindow = nullptr;
  }
  // The file as the page hands it over.
  const char *Upload(const std::vector<uint8_t> &bytes) {
    std::memcpy(ReplayPageBytes(), bytes.data(), bytes.size());
    return ReplayPageUpload(bytes.size());
  }

  TempHome home;
  fs::path replays;
};

}  // namespace

TEST_F(ReplayPage, AWatchLeavesThePlayersTableAndRunAsTheyWere) {
  const std::vector<uint8_t> file = RecordedGameOver();
  ASSERT_EQ(Upload(file), nullptr);
  auto replay = std::make_unique<GameReplay>();
  const char *error = nullptr;
  ASSERT_TRUE(ReplayDecode(file.data(), file.size(), replay.get(), &error)) << error;
  ASSERT_EQ(replay->end, kReplayGameOver);
  ASSERT_GT(replay->score, 0);

  // A table the watched game's score enters, and a run in mid-course.
  profile = {7, 3, {60, 50, 40, 30, 0, 0}, {2, 2, 1, 1, 1, 0}};
  const Profile table = profile;
  RunState.menuSelection = 2;
  RunState.lastInsertedRow = 3;
  RunState.fireCooldown = 4;
  RunState.lifeBonusValue = 150;
  const RunStateRecord run = RunState;

  // Not while the menu is in a game or its fade.
  ReplayPageMenuStill(false);
  EXPECT_NE(ReplayPageWatchAsk(kReplayPageUploaded), nullptr);
  EXPECT_FALSE(ReplayPageWatchWaiting());

  ReplayPageMenuStill(true);
  ASSERT_EQ(ReplayPageWatchAsk(kReplayPageUploaded), nullptr);
  ASSERT_TRUE(ReplayPageWatchWaiting());
  ReplayPageWatchRun();

  EXPECT_EQ(heardStarted, 1);
  ASSERT_EQ(heardEnded, 1);
  EXPECT_TRUE(heardResult.same);
  EXPECT_EQ(heardResult.score, replay->score);
  EXPECT_EQ(heardResult.wave, replay->wave);
  EXPECT_EQ(std::memcmp(&profile, &table, sizeof profile), 0) << "top row " << profile.scores[0];
  EXPECT_EQ(std::memcmp(&RunState, &run, sizeof run), 0);
  // The recording's end closed the watched game, not the program.
  EXPECT_FALSE(gameWindow->QuitRequested());
  EXPECT_FALSE(ReplayPageWatching());
}

TEST_F(ReplayPage, AWatchAskedJustBeforeAGameBeganIsDropped) {
  ASSERT_EQ(Upload(RecordedGameOver()), nullptr);
  ReplayPageMenuStill(true);
  ASSERT_EQ(ReplayPageWatchAsk(kReplayPageUploaded), nullptr);
  // Play was confirmed in the same frame: the menu fades into a game.
  ReplayPageMenuStill(false);
  EXPECT_FALSE(ReplayPageWatchWaiting());
  EXPECT_EQ(heardDropped, 1);
  ReplayPageWatchRun();
  EXPECT_EQ(heardStarted, 0);
}

TEST_F(ReplayPage, AnUploadIsKeptOnlyWhenItReads) {
  const std::vector<uint8_t> good = RecordedGameOver();
  std::vector<uint8_t> flipped = good;
  flipped[flipped.size() / 2] ^= 0x04;
  const std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() / 2));
  for (const auto &bad : {flipped, cut, std::vector<uint8_t>{'h', 'i'}}) {
    EXPECT_NE(Upload(bad), nullptr);
    EXPECT_FALSE(fs::exists(replays / "uploaded.qbreplay"));
  }
  // Above the largest replay, refused on its size alone.
  EXPECT_STREQ(ReplayPageUpload(kReplayMaxBytes + 1), "the file is too large to be a replay");
  EXPECT_FALSE(fs::exists(replays / "uploaded.qbreplay"));

  ASSERT_EQ(Upload(good), nullptr);
  EXPECT_EQ(ReadBytes(replays / "uploaded.qbreplay"), good);
  int32_t score = 0, wave = 0;
  ASSERT_TRUE(ReplayPageSummary(kReplayPageUploaded, &score, &wave));
  const char *error = nullptr;
  EXPECT_EQ(ReplayPageRead(kReplayPageUploaded, &error), int(good.size()));
  EXPECT_TRUE(ReplayPageRemoveUpload());
  EXPECT_FALSE(fs::exists(replays / "uploaded.qbreplay"));
  EXPECT_EQ(ReplayPageRead(kReplayPageUploaded, &error), -1);
  EXPECT_STREQ(error, "there is no such file");
}

TEST_F(ReplayPage, StorageKeepsTheReplaysTheGameStillHas) {
  profile = {10, 10, {3000, 2000, 1000, 500, 250, 120}, {5, 4, 3, 2, 1, 1}};
  const struct {
    const char *name;
    bool kept;
  } kNames[] = {
      {"replays/last.qbreplay", true},
      {"replays/uploaded.qbreplay", true},
      {"replays/score-2000-wave-4.qbreplay", true},
      {"replays/score-2000-wave-3.qbreplay", false},  // no such row
      {"replays/score-120-wave-1.qbreplay", false},   // pushed out of the table
      {"other/last.qbreplay", false},
      {"last.qbreplay", false},
  };
  for (const auto &c : kNames) EXPECT_EQ(ReplayNameKept(c.name), c.kept) << c.name;
}
