// Every game the soak bot plays is kept as a replay, and each replay played
// back in the same process on the headless kit ends as its game ended: the
// same score, wave and frames, every recorded key taken. Sizes are printed:
// bytes a minute of play (the key stream apart from the rest of a file),
// and the largest game's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/random.h"
#include "base/sound_bank.h"
#include "game/recording.h"
#include "game/replay_file.h"
#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "shell/entry.h"
#include "shell/replay_folder.h"
#include "shell/replay_watch.h"
#include "soak/soak_bot.h"
#include "support/program_state.h"

namespace {

struct KeptGame {
  std::vector<uint8_t> file;  // as the menu wrote it beside the profile
  int32_t score, wave;        // as the bot saw the game end
};

std::vector<KeptGame> kept;
size_t gamesWanted;
bool wasInGame;

std::vector<uint8_t> ReadLastReplay() {
  std::ifstream in(ReplayLastPath(), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// After each flip: the first menu frame after a game has its replay kept.
void AfterFrame() {
  const bool inGame = SoakInGame();
  if (wasInGame && !inGame) kept.push_back({ReadLastReplay(), GameState.score, GameState.wave});
  wasInGame = inGame;
  if (kept.size() >= gamesWanted) gameWindow->Terminate();
}

size_t GamesWanted() {
  const char *text = std::getenv("QUILBARA_SOAK_REPLAY_GAMES");
  const int games = text ? std::atoi(text) : 0;
  return games > 0 ? size_t(games) : 40;
}

}  // namespace

TEST(SoakReplays, EveryGameOfTheBotWatchesToItsOwnEnd) {
  gamesWanted = GamesWanted();
  kept.clear();
  wasInGame = false;
  SoakOptions options;
  options.seed = 7;
  options.frames = 2000000000;
  options.afterFrame = AfterFrame;
  const SoakResult soak = RunSoak(options);
  ASSERT_EQ(soak.failure, "");
  ASSERT_EQ(kept.size(), gamesWanted);

  auto replay = std::make_unique<GameReplay>();
  double bytes = 0, minutes = 0, mostPerMinute = 0;
  // The key stream alone, which grows with the game; the rest of a file is
  // the same few sections whatever its length.
  double keyBytes = 0, mostKeysPerMinute = 0;
  size_t largest = 0;
  int entered = 0;
  for (size_t i = 0; i < kept.size(); i++) {
    SCOPED_TRACE("game " + std::to_string(i + 1));
    const char *error = nullptr;
    ASSERT_TRUE(ReplayDecode(kept[i].file.data(), kept[i].file.size(), replay.get(), &error))
        << error;
    EXPECT_EQ(replay->score, kept[i].score);
    EXPECT_EQ(replay->wave, kept[i].wave);
    entered += replay->tableRow >= 0;

    // A fresh process, then the watch as quilbara-replay --watch runs it.
    ResetProgramState();
    SeedRandom(0);
    HeadlessReset();
    gameWindow = new GameWindow();
    ASSERT_TRUE(gameWindow->Create(480, 480, 16, true, "Quilbara replay"));
    SoundBankLoad();
    const ReplayWatchResult watched = ReplayWatch(*replay, false);
    SoundBankFree();
    delete gameWindow;
    gameWindow = nullptr;
    EXPECT_TRUE(watched.same) << "watched: score " << watched.score << " wave " << watched.wave
                              << " in " << watched.frames << " frames; recorded: score "
                              << replay->score << " wave " << replay->wave << " in "
                              << replay->frames << " frames";
    EXPECT_EQ(watched.score, kept[i].score);

    const double gameMinutes = replay->frames * 0.014 / 60.0;
    bytes += double(kept[i].file.size());
    minutes += gameMinutes;
    largest = std::max(largest, kept[i].file.size());
    keyBytes += replay->inputBytes;
    if (gameMinutes > 0.5) {
      mostPerMinute = std::max(mostPerMinute, double(kept[i].file.size()) / gameMinutes);
      mostKeysPerMinute = std::max(mostKeysPerMinute, replay->inputBytes / gameMinutes);
    }
  }
  std::printf(
      "soak replays: %zu games (%d in the table), %.1f minutes of play; %.0f bytes a minute on "
      "average, %.0f at most (a ten-minute game: %.1f KB, %.1f KB at most); largest file %zu "
      "bytes\n",
      kept.size(), entered, minutes, bytes / minutes, mostPerMinute, bytes / minutes * 10 / 1024,
      mostPerMinute * 10 / 1024, largest);
  const double rest = (bytes - keyBytes) / double(kept.size());
  std::printf(
      "soak replays: the keys %.0f bytes a minute on average, %.0f at most, the rest %.0f bytes a "
      "file (a ten-minute game: %.1f KB, %.1f KB at most)\n",
      keyBytes / minutes, mostKeysPerMinute, rest, (rest + keyBytes / minutes * 10) / 1024,
      (rest + mostKeysPerMinute * 10) / 1024);
}
