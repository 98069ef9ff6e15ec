// The high-score table: entering a finished game, and the panel that shows
// the five rows over the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "game/game_state.h"
#include "kit/graphics.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/system.h"
#include "shell/highscore_panel.h"
#include "shell/menu.h"
#include "shell/profile.h"
#include "support/test_support.h"

namespace {

struct Entry {
  int32_t score, wave;
  bool entered;
  int32_t lastRowAfter;
  int32_t selectionAfter;
};

struct InsertCase {
  const char *name;
  std::vector<Entry> entries;          // games played in turn on the built-in table
  std::vector<int32_t> scores, waves;  // six slots each, overflow last
};

TEST(HighScoreInsert, EntersScoresInOrderAndKeepsTheSlotsAsGiven) {
  const InsertCase cases[] = {
      {"a tie goes below the old row",
       {{3000, 7, true, 1, 2}},
       {3000, 3000, 2000, 1000, 500, 250},
       {5, 7, 4, 3, 2, 1}},
      {"a new best score",
       {{99999, 12, true, 0, 2}},
       {99999, 3000, 2000, 1000, 500, 250},
       {12, 5, 4, 3, 2, 1}},
      {"zero passes the first test but beats no row",
       {{0, 1, false, -1, 0}},
       {3000, 2000, 1000, 500, 250, 0},
       {5, 4, 3, 2, 1, 0}},
      {"below the overflow score is refused at once",
       {{251, 3, true, 4, 2}, {240, 2, false, 4, 0}},
       {3000, 2000, 1000, 500, 251, 250},
       {5, 4, 3, 2, 3, 1}},
      {"equal to the overflow score clears the last row",
       {{251, 3, true, 4, 2}, {250, 2, false, -1, 0}},
       {3000, 2000, 1000, 500, 251, 250},
       {5, 4, 3, 2, 3, 1}},
  };
  for (const InsertCase &c : cases) {
    SCOPED_TRACE(c.name);
    profile = kBuiltInProfile;
    RunState.lastInsertedRow = 3;  // left over from an earlier game
    for (const Entry &e : c.entries) {
      RunState.menuSelection = 0;
      GameState.score = e.score;
      GameState.wave = e.wave;
      EXPECT_EQ(HighScoreInsert(), e.entered) << "score " << e.score;
      EXPECT_EQ(RunState.lastInsertedRow, e.lastRowAfter) << "score " << e.score;
      EXPECT_EQ(RunState.menuSelection, e.selectionAfter) << "score " << e.score;
    }
    EXPECT_EQ(std::vector<int32_t>(profile.scores, profile.scores + 6), c.scores);
    EXPECT_EQ(std::vector<int32_t>(profile.waves, profile.waves + 6), c.waves);
  }
}

// The panel draws on the headless kit; its ops are read off the draw list.
class HighScorePanel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SystemTools::InitProgramFolder();
    window = new GameWindow();
    window->Create(480, 480, 16, true, "Quilbara");
    picture = new KGraphic();
    pictureLoaded = picture->LoadPicture((BuildPath("data/menu.tga")).c_str(), true, true);
  }
  static void TearDownTestSuite() {
    delete picture;
    delete window;
  }
  void SetUp() override {
    ASSERT_TRUE(pictureLoaded) << "the glyphs come from data/menu.tga";
    profile = kBuiltInProfile;
    RunState.lastInsertedRow = -1;
    BackendFlushDraws();
  }

  // What one frame of the panel drew, as text per row: each glyph as its
  // character at its x, the dash as '-', keyed by the row's y.
  struct Glyph {
    char character;
    float x;
  };
  static std::vector<std::vector<Glyph>> Frame() {
    BackendFlushDraws();
    HighScorePanelFrame(picture);
    std::vector<std::vector<Glyph>> rows(5);
    for (int i = 0; i < drawList.count; i++) {
      const DrawOp &op = drawList.ops[i];
      if (op.kind == kOpFill) {
        int r = (int(op.rect[1]) - 158) / 15;
        EXPECT_EQ(op.rect[1], 158 + 15 * r);
        EXPECT_EQ(op.rect[3], 160 + 15 * r);
        EXPECT_EQ(op.rect[0], 338);
        EXPECT_EQ(op.rect[2], 343);
        rows.at(r).push_back({'-', op.rect[0]});
        continue;
      }
      EXPECT_EQ(op.kind, kOpAlpha);
      EXPECT_EQ(op.rect[1], 530);
      EXPECT_EQ(op.rect[3], 548);
      int r = (int(op.at[1]) - 150) / 15;
      EXPECT_EQ(op.at[1], 150 + 15 * r);
      rows.at(r).push_back({CharacterAt(op.rect[0], op.rect[2]), op.at[0]});
    }
    BackendFlushDraws();
    return rows;
  }
  static char CharacterAt(float x1, float x2) {
    // The glyphs' left edges in the menu picture, "0" to "9".
    static const float kLeft[10] = {491, 506, 520, 535, 550, 565, 580, 595, 610, 625};
    if (x1 == 483 && x2 == 488) return '.';
    for (int d = 0; d < 10; d++) {
      if (x1 == kLeft[d] && x2 == kLeft[d] + 15) return char('0' + d);
    }
    ADD_FAILURE() << "no glyph at " << x1 << ".." << x2;
    return '?';
  }
  static std::string Text(const std::vector<Glyph> &row) {
    std::string text;
    for (const Glyph &g : row) text += g.character;
    return text;
  }
  static float XOf(const std::vector<Glyph> &row, size_t index) { return row.at(index).x; }

  static GameWindow *window;
  static KGraphic *picture;
  static bool pictureLoaded;
};
GameWindow *HighScorePanel::window;
KGraphic *HighScorePanel::picture;
bool HighScorePanel::pictureLoaded;

TEST_F(HighScorePanel, BuiltInTableShowsRanksLeadersScoresAndWaves) {
  auto rows = Frame();
  const char *expected[5] = {"1................003000-5", "2................002000-4",
                             "3................001000-3", "4................000500-2",
                             "5................000250-1"};
  for (int r = 0; r < 5; r++) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Text(rows[r]), expected[r]);
    // Rank at 148, dots from 163 five pixels apart, score at 248 with glyphs
    // fifteen wide, the wave at 345.
    EXPECT_EQ(XOf(rows[r], 0), 148);
    EXPECT_EQ(XOf(rows[r], 1), 163);
    EXPECT_EQ(XOf(rows[r], 16), 238);
    EXPECT_EQ(XOf(rows[r], 17), 248);
    EXPECT_EQ(XOf(rows[r], 22), 323);
    EXPECT_EQ(XOf(rows[r], 24), 345);
  }
}

TEST_F(HighScorePanel, LongAndNegativeNumbersAsPrinted) {
  profile.scores[0] = 1234567;  // runs over the dash, which stays put
  profile.scores[1] = -42;      // the minus sign has no glyph
  profile.waves[1] = -3;
  auto rows = Frame();
  EXPECT_EQ(Text(rows[0]), "1................1234567-5");
  EXPECT_EQ(XOf(rows[0], 23), 338);  // the seventh digit sits on the dash
  EXPECT_EQ(XOf(rows[0], 24), 338);
  EXPECT_EQ(XOf(rows[0], 25), 345);
  EXPECT_EQ(Text(rows[1]), "2................00042-3");
  EXPECT_EQ(XOf(rows[1], 17), 248);
  EXPECT_EQ(XOf(rows[1], 23), 345);
}

TEST_F(HighScorePanel, NewestRowBlinksShown35HiddenFor36) {
  RunState.lastInsertedRow = 2;
  // Two whole cycles, wherever the counter stands when the test starts.
  std::string shown;
  for (int frame = 0; frame < 142; frame++) {
    auto rows = Frame();
    for (int r = 0; r < 5; r++) {
      if (r == 2) continue;
      EXPECT_FALSE(rows[r].empty()) << "row " << r << " frame " << frame;
    }
    shown += rows[2].empty() ? '.' : '#';
  }
  // Rotated to start at the first shown frame after a hidden one.
  size_t start = shown.find(".#") + 1;
  std::string cycle = (shown + shown).substr(start, 71);
  EXPECT_EQ(cycle, std::string(35, '#') + std::string(36, '.'));
  EXPECT_EQ(shown.substr(0, 71), shown.substr(71, 71));
}

}  // namespace
