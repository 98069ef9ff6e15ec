// The score, the number font, the lives and timer bar, and the wave banner.
#include <cstdint>
#include <vector>

#include "base/game_state.h"
#include "game/hud.h"
#include "game_fixture.h"

using HudTest = GameTest;

// A number and where its digits must land: both lists run in drawing order, with an entry for a
// drawn digit and none for a minus sign.
struct NumberCase {
  int32_t value;
  int32_t width;
  std::vector<float> glyphX;     // pen position of each drawn glyph
  std::vector<float> glyphLeft;  // its left edge in the sprites picture
};

TEST_F(HudTest, ScoreIsCentredFromTheGlyphWidths) {
  // The pen positions follow from the digit widths: 100 is 6 + 11 + 11 = 28 wide, so it starts at
  // (480 - 28) / 2 = 226 and goes on to 232 and 243.
  const NumberCase cases[] = {
      {0, 11, {234}, {0}},
      {100, 28, {226, 232, 243}, {13, 0, 0}},
      // No glyph for "-": it is skipped and takes no room.
      {-5, 11, {234}, {64}},
      {1234567890,
       111,
       {184, 190, 202, 213, 226, 237, 250, 262, 273, 284},
       {13, 22, 36, 49, 64, 77, 92, 106, 120, 0}},
  };
  for (const NumberCase &c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(NumberWidth(c.value), c.width);
    ClearOps();
    ScoreDraw(c.value, Sprites());
    std::vector<DrawOp> ops = Ops();
    ASSERT_EQ(ops.size(), c.glyphX.size());
    for (size_t i = 0; i < ops.size(); i++) {
      EXPECT_EQ(ops[i].kind, kOpXform);
      EXPECT_EQ(ops[i].at[0], c.glyphX[i]);
      EXPECT_EQ(ops[i].at[1], 0);
      EXPECT_EQ(ops[i].rect[0], c.glyphLeft[i]);
      EXPECT_EQ(ops[i].rect[1], 255);
      EXPECT_EQ(ops[i].rect[3], 273);
      EXPECT_FLOAT_EQ(ops[i].alpha, 0.5f);
      EXPECT_EQ(ops[i].zoom, 1.0f);
      EXPECT_EQ(ops[i].angle, 0.0f);
      EXPECT_TRUE(ops[i].smooth);
    }
  }
}

TEST_F(HudTest, DigitIndexFindsOnlyTheTenDigits) {
  for (char c = '0'; c <= '9'; c++) EXPECT_EQ(DigitIndex(c), c - '0');
  // The null character must give -1 too: a search that counts a string's terminator, as strchr
  // does, would find it after the ten digits.
  for (char c : {'-', ' ', 'a', '\0'}) EXPECT_EQ(DigitIndex(c), -1);
}

TEST_F(HudTest, LivesAndTimerBar) {
  struct Case {
    int32_t lives;
    float waveTimer;
    int icons;
    float lastIconX;
    float fillRight;
  };
  // Icons start at x 415 and stand 6 apart, so the tenth is at 415 + 9 * 6 = 469. The fill is 164
  // wide at a timer of 100, hence 82 at 50.
  const Case cases[] = {
      {10, 100.0f, 10, 469, 164},
      {3, 50.0f, 3, 427, 82},
      {0, 0.0f, 0, 0, 0},  // the label is drawn without icons; the fill has no width
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lives);
    GameState.lives = c.lives;
    GameState.waveTimer = c.waveTimer;
    ClearOps();
    HudDraw(Sprites());
    std::vector<DrawOp> ops = Ops();
    // The draws come as label, icons, bar frame, fill; the indexes below rely on that order.
    ASSERT_EQ(ops.size(), size_t(c.icons + 3));
    EXPECT_EQ(ops[0].rect[0], 0);  // lives label
    EXPECT_EQ(ops[0].rect[1], 278);
    EXPECT_EQ(ops[0].at[0], 353);
    EXPECT_EQ(ops[0].at[1], 456);
    for (int i = 0; i < c.icons; i++) {
      EXPECT_EQ(ops[1 + i].rect[0], 64);
      EXPECT_EQ(ops[1 + i].at[0], 415 + 6 * i);
      EXPECT_EQ(ops[1 + i].at[1], 457);
    }
    if (c.icons) {
      EXPECT_EQ(ops[c.icons].at[0], c.lastIconX);
    }
    const DrawOp &frame = ops[c.icons + 1];
    EXPECT_EQ(frame.rect[1], 304);
    EXPECT_EQ(frame.at[1], 468);
    const DrawOp &fill = ops[c.icons + 2];
    EXPECT_EQ(fill.rect[1], 319);
    // The bar shortens by cutting its source rectangle at the right, not by scaling: the zoom
    // stays 1.
    EXPECT_FLOAT_EQ(fill.rect[2], c.fillRight);
    EXPECT_EQ(fill.at[1], 470);
    for (const DrawOp &op : ops) {
      EXPECT_FLOAT_EQ(op.alpha, 0.6f);
      EXPECT_EQ(op.zoom, 1.0f);
    }
  }
}

TEST_F(HudTest, WaveBannerFadesInAndOutOverHundredFrames) {
  GameState.wave = 12;
  float t = 100.0f;
  int shown = 0;
  float firstOpacity = -1, peak = 0;
  // The timer falls from 100 to 90, and the banner shows above 95. Its opacity climbs from 0.02 at
  // 99.95 to about 1 near 97.5, then sinks to nothing at 95, the hundredth frame, so 99 frames
  // show it.
  for (int frame = 0; frame < 200; frame++) {
    t -= 0.05f;
    ClearOps();
    WaveBannerDraw(Sprites(), t);
    std::vector<DrawOp> label = OpsWithRect(Sprite(kWaveLabel));
    if (label.empty()) continue;
    shown++;
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].at[0], 211);
    EXPECT_EQ(label[0].at[1], 230);
    if (firstOpacity < 0) firstOpacity = label[0].alpha;
    if (label[0].alpha > peak) peak = label[0].alpha;
    // The wave number follows at y 250, centred, with the label's opacity.
    std::vector<DrawOp> ops = Ops();
    // One label and the two digits of 12, which are 6 + 12 = 18 wide and so start at x 231.
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[1].at[0], (480 - NumberWidth(12)) / 2);
    EXPECT_EQ(ops[1].at[1], 250);
    EXPECT_EQ(ops[2].alpha, label[0].alpha);
  }
  EXPECT_NEAR(firstOpacity, 0.02f, 1e-4);
  EXPECT_NEAR(peak, 1.0f, 0.02f);
  EXPECT_EQ(shown, 99);

  ClearOps();
  WaveBannerDraw(Sprites(), 94.99f);
  EXPECT_TRUE(Ops().empty());
}
