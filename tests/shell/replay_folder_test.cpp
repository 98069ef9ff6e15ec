// The replays kept beside the profile: the last game always, each game of
// the high-score table under its row's score and wave, and no file left for
// a row pushed out of the table.
#include "shell/replay_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "base/game_state.h"
#include "base/profile.h"
#include "base/run_state.h"
#include "game/replay_file.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class ReplayFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = kBuiltInProfile;
    RunReset();
    replays = fs::path(home.path) / "Documents/replays";
  }

  // A finished game entered into the table as the game does it, then kept.
  bool Finish(int32_t score, int32_t wave) {
    auto replay = std::make_unique<GameReplay>();
    std::memset(replay.get(), 0, sizeof *replay);
    GameState.score = score;
    GameState.wave = wave;
    replay->score = score;
    replay->wave = wave;
    ReplayInputWriter writer;
    ReplayInputBegin(&writer, replay.get(), 0);
    ReplayInputFinish(&writer, replay.get());  // the end mark at point 0
    replay->end = kReplayGameOver;
    replay->tableRow = HighScoreInsert();
    return ReplaysKeep(*replay);
  }

  std::set<std::string> RowFiles() {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(replays)) {
      const std::string name = entry.path().filename().string();
      if (name != "last.qbreplay") names.insert(name);
    }
    return names;
  }

  // What the table's rows name, for the rows that came from games here.
  std::set<std::string> TableFiles(const std::set<int32_t> &builtIn) {
    std::set<std::string> names;
    for (int row = 0; row < kHighScoreRows; row++) {
      if (builtIn.count(profile.scores[row])) continue;
      char name[64];
      ReplayRowName(profile.scores[row], profile.waves[row], name, sizeof name);
      names.insert(name);
    }
    return names;
  }

  TempHome home;
  fs::path replays;
};

int32_t ScoreIn(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto replay = std::make_unique<GameReplay>();
  const char *error = nullptr;
  if (!ReplayDecode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), replay.get(),
                    &error))
    return -1;
  return replay->score;
}

}  // namespace

TEST_F(ReplayFolder, KeepsTheLastGameAndOneFilePerRowOfTheTable) {
  const std::set<int32_t> builtIn = {3000, 2000, 1000, 500, 250};
  // A game below the table is only the last game.
  ASSERT_TRUE(Finish(100, 1));
  EXPECT_EQ(ScoreIn(replays / "last.qbreplay"), 100);
  EXPECT_TRUE(RowFiles().empty());

  // Games that enter the table, each pushing a row out; the last two push
  // out rows of games played here, whose files go with them.
  for (int32_t score : {1500, 2500, 600, 3500, 4000, 5000, 6000}) {
    SCOPED_TRACE(score);
    ASSERT_TRUE(Finish(score, score / 1000 + 1));
    EXPECT_EQ(ScoreIn(replays / "last.qbreplay"), score);
    EXPECT_EQ(RowFiles(), TableFiles(builtIn));
  }
  EXPECT_EQ(ScoreIn(replays / "score-3500-wave-4.qbreplay"), 3500);
  EXPECT_FALSE(fs::exists(replays / "score-600-wave-1.qbreplay"));
}

TEST_F(ReplayFolder, ARowPushedOutKeepsTheFileItSharesWithARowStillIn) {
  ASSERT_TRUE(Finish(2500, 3));
  ASSERT_TRUE(Finish(2500, 3));
  // Rows: 3000, 2500, 2500, 2000, 1000. Four better games push both out.
  for (int32_t score : {5000, 6000, 7000}) ASSERT_TRUE(Finish(score, 9));
  EXPECT_TRUE(fs::exists(replays / "score-2500-wave-3.qbreplay"));
  ASSERT_TRUE(Finish(8000, 9));
  EXPECT_FALSE(fs::exists(replays / "score-2500-wave-3.qbreplay"));
}

TEST_F(ReplayFolder, FollowsTheProfilesRulesForTheFolderAndItsFiles) {
  ASSERT_TRUE(Finish(100, 1));
  // A replay the player made private stays private when written again.
  ASSERT_EQ(chmod((replays / "last.qbreplay").c_str(), 0600), 0);
  ASSERT_TRUE(Finish(200, 1));
  struct stat info;
  ASSERT_EQ(stat((replays / "last.qbreplay").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ScoreIn(replays / "last.qbreplay"), 200);

  // A plain file where the folder should be: nothing is written into or
  // over it.
  fs::remove_all(replays);
  std::ofstream(replays) << "mine";
  EXPECT_FALSE(Finish(300, 1));
  std::ifstream in(replays);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "mine");
}
