// The high-score table through whole games on quilbara-replay: a finished
// game enters its score and the menu comes back with the score panel open
// and the new row blinking; a game left early enters nothing. The profile
// holds a table of negative scores, so that even a game without a kill
// beats row 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/profile_file.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/trace_query.h"

namespace {

using nlohmann::json;

const std::vector<int32_t> kLowTable = {10, 10, -10, -20, -30, -40, -50, -60, 7, 6, 5, 4, 3, 2};

struct HomeRun {
  HomeRun() : home(MakeTempFolder()), profile(home + "/Documents/quilbar.prf") {
    WriteProfile(profile, kLowTable);
  }
  ~HomeRun() { std::filesystem::remove_all(home); }
  ReplayRun Run(const std::string &script, int frames, int opsFrom = -1, int opsTo = -1) {
    ReplayOptions options;
    options.home = home;
    options.frames = frames;
    options.opsFrom = opsFrom;
    options.opsTo = opsTo;
    ReplayRun run = RunReplay(script, options);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    return run;
  }
  std::string home, profile;
};

// The glyphs a frame drew on the score panel's row r, as text.
std::string RowText(const json &frame, int r) {
  static const struct {
    char c;
    float x1;
  } glyphs[] = {{'0', 491}, {'1', 506}, {'2', 520}, {'3', 535}, {'4', 550}, {'5', 565},
                {'6', 580}, {'7', 595}, {'8', 610}, {'9', 625}, {'.', 483}};
  std::string text;
  for (const json &op : frame["ops"]) {
    if (op.value("pic", "") != "menu.tga" || op.value("op", "") != "alpha") continue;
    std::vector<float> src = op["src"].get<std::vector<float>>();
    if (src[1] != 530 || src[3] != 548 || op["dst"][1].get<int>() != 150 + 15 * r) continue;
    for (const auto &g : glyphs) {
      if (g.x1 == src[0]) text += g.c;
    }
  }
  return text;
}

// The menu item a frame drew from its lit label (0 Play .. 3 Quit); -1 for
// none, -2 for more than one.
int LitItem(const json &frame) {
  const float litY1[4] = {127, 154, 183, 211};
  int lit = -1;
  for (const json &op : frame["ops"]) {
    if (op.value("pic", "") != "menu.tga" || !op.contains("src")) continue;
    std::vector<float> src = op["src"].get<std::vector<float>>();
    for (int item = 0; item < 4; item++) {
      if (src[0] == 481 && src[2] == 643 && src[1] == litY1[item]) lit = lit == -1 ? item : -2;
    }
  }
  return lit;
}

// Plays one game to its end with no input: the hero sits still until the
// aliens have taken every life. The frame the menu comes back in.
int ReturnFrame(const ReplayRun &run) { return FirstFrameOn(run, "menu", 66); }

TEST(HighScoreReplay, AFinishedGameEntersItsScoreAndTheNewRowBlinksAcrossShowings) {
  int back;
  int32_t score, wave;
  {
    HomeRun first;
    ReplayRun run = first.Run("25 tap Enter\n", 20000);
    back = ReturnFrame(run);
    ASSERT_GT(back, 0) << "the game did not end";
    const json &last = run.frames[back - 1]["state"];
    EXPECT_LE(last["lives"].get<int>(), 0);
    score = last["score"];
    wave = last["wave"];
    // The menu comes back with the score panel and the row the game took.
    EXPECT_EQ(run.frames[back]["state"]["menuSelection"], 2);
    EXPECT_EQ(run.frames[back]["state"]["lastInsertedRow"], 0);
  }

  // The same game again (the same script plays the same game); then the
  // selection leaves the panel for ten frames and comes back.
  HomeRun h;
  std::ostringstream s;
  s << "25 tap Enter\n"
    << back + 40 << " tap Down\n"
    << back + 50 << " tap Up\n"
    << back + 100 << " tap Down\n"
    << back + 102 << " tap Enter\n";
  ReplayRun run = h.Run(s.str(), back + 200, back, back + 90);
  ASSERT_EQ(ReturnFrame(run), back);

  char scoreText[32], waveText[16];
  std::snprintf(scoreText, sizeof scoreText, "%06d", score);
  std::snprintf(waveText, sizeof waveText, "%d", wave);
  const std::string newRow = std::string("1................") + scoreText + waveText;

  // High scores is lit from the first whole menu frame on (frame `back`
  // holds only the tail of the frame that started the game), so the keys act
  // on what the menu shows: Down lights Quit, Up lights High scores again.
  for (int k = 1; k <= 90; k++) {
    EXPECT_EQ(LitItem(run.frames[back + k]), k >= 40 && k < 50 ? 3 : 2) << "frame " << back + k;
  }

  // The blink counter starts from 0 at the first showing: shown for frames
  // 1..34, hidden from 35. Away in frames 40..49 it stands still, so the row
  // comes back hidden (counter 40) and shows again when it wraps to 0.
  for (int k = 1; k <= 90; k++) {
    SCOPED_TRACE(k);
    const json &frame = run.frames[back + k];
    bool panel = k < 40 || k >= 50;
    bool rowShown = panel && (k < 35 || k >= 81);
    EXPECT_EQ(RowText(frame, 0), rowShown ? newRow : "");
    // The old rows moved one down; "%06d" gives "-00010", whose minus sign
    // has no glyph.
    EXPECT_EQ(RowText(frame, 1), panel ? "2................00010"
                                         "7"
                                       : "");
    EXPECT_EQ(RowText(frame, 4), panel ? "5................00040"
                                         "4"
                                       : "");
  }

  std::vector<int32_t> saved = ReadProfile(h.profile);
  std::vector<int32_t> expected = {10, 10, score, -10, -20, -30, -40, -50, wave, 7, 6, 5, 4, 3};
  EXPECT_EQ(saved, expected);
}

TEST(HighScoreReplay, AGameLeftEarlyEntersNothing) {
  struct Case {
    const char *name;
    const char *script;
  };
  const Case cases[] = {
      {"window closed in the game", "25 tap Enter\n300 close\n"},
      {"Escape, then Quit",
       "25 tap Enter\n300 down Escape\n301 up Escape\n400 tap Up\n"
       "402 tap Enter\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HomeRun h;
    ReplayRun run = h.Run(c.script, 2000);
    ASSERT_GT(run.frames.size(), 300u);
    EXPECT_EQ(run.frames[299]["screen"], "game");
    for (const json &frame : run.frames) {
      EXPECT_EQ(frame["state"]["lastInsertedRow"], -1);
      EXPECT_EQ(frame["state"]["menuSelection"] == 2, false);
    }
    EXPECT_EQ(ReadProfile(h.profile), kLowTable);
  }
}

}  // namespace
