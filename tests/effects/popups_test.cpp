// Score popups: numbers, the shells' labels, the smart bomb's ring.
#include <cstring>

#include "base/atlas.h"
#include "effects/popups.h"
#include "effects_fixture.h"
#include "kit/graphics.h"

// Life falls by 0.025 a frame from 1, which gives forty drawings, while the popup climbs 8 pixels
// in all. Each digit's alpha is the life after that frame's step, but its height is taken before
// the move: frame 1 is still drawn at 200.
TEST_F(EffectsTest, PointsRiseAndFadeOverFortyFrames) {
  KGraphic *picture = Sprites();
  Alien &alien = PlaceAlien(80.5f, 180, 40, 1, 150);  // centre (100.5, 200)
  PopupSpawnAtAlien(alien);
  ASSERT_EQ(LivePopups(), 1);

  int drawnFrames = 0;
  for (int frame = 1; frame <= 41; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ClearOps();
    PopupsUpdate(picture);
    std::vector<DrawOp> ops = Ops();
    if (ops.empty()) continue;
    ++drawnFrames;
    ASSERT_EQ(ops.size(), 3u);
    // 1, 5, 0 abut: 4 + 6 + 6 = 16 pixels, the 1 at the centre.
    const int digits[3] = {1, 5, 0};
    // The number starts at 100.5 and its left edges are cut to whole pixels: 100.5, 104.5 and
    // 110.5 become 100, 104 and 110.
    const short lefts[3] = {100, 104, 110};
    for (int i = 0; i < 3; ++i) {
      const SpriteRect &glyph = Sprite(kPopupDigit0 + digits[i]);
      EXPECT_EQ(ops[i].kind, kOpXform);
      EXPECT_EQ(ops[i].blend, kBlendNormal);
      EXPECT_EQ(ops[i].rect[0], glyph.x1);
      EXPECT_EQ(ops[i].rect[1], glyph.y1);
      EXPECT_EQ(ops[i].rect[2], glyph.x2);
      EXPECT_EQ(ops[i].rect[3], glyph.y2);
      EXPECT_EQ(ops[i].at[0], lefts[i]);
      EXPECT_EQ(ops[i].zoom, 1.0f);
      EXPECT_EQ(ops[i].alpha, ScorePopupPool[0].life);
    }
    if (frame == 1) {
      EXPECT_EQ(ops[0].at[1], 200);
      EXPECT_FLOAT_EQ(ops[0].alpha, 0.975f);
    }
    if (frame == 40) {
      // Forty steps of 0.025 leave a tiny rest of life in single precision, so the fortieth frame
      // is still drawn, though practically invisible.
      EXPECT_LT(ops[0].alpha, 1e-6f);
      EXPECT_EQ(ops[0].at[1], 192);
      EXPECT_NEAR(ScorePopupPool[0].y, 192.0f, 1e-3);  // 8 pixels up
    }
  }
  EXPECT_EQ(drawnFrames, 40);
  EXPECT_EQ(LivePopups(), 0);
}

TEST_F(EffectsTest, MarksSwellForNineteenFrames) {
  KGraphic *picture = Sprites();
  struct Case {
    int value;
    int sprite;
    float firstZoom, lastZoom;
    bool smooth;
  } cases[] = {
      {-1, kPopupPower, 1.4f, 8.6f, false},
      {-2, kPopupSpeed, 1.4f, 8.6f, false},
      {-3, kPopupLife, 1.4f, 8.6f, false},
      {-4, kBombRing, 6.0f, 114.0f, true},
  };
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE("value " + std::to_string(c.value));
    PopupSpawn(c.value, 235.7f, 240.2f);
    std::vector<DrawOp> drawn;
    int calls = 0;
    // The cap of 100 calls ends the loop if a popup should fail to expire.
    while (LivePopups() > 0 && calls < 100) {
      ClearOps();
      PopupsUpdate(picture);
      ++calls;
      EXPECT_TRUE(picture->alphaBlend);
      EXPECT_FALSE(picture->smooth);
      for (const DrawOp &op : Ops()) drawn.push_back(op);
    }
    // The twentieth call uses up the life and frees the slot without drawing, hence one drawing
    // fewer than calls.
    EXPECT_EQ(calls, 20);
    ASSERT_EQ(drawn.size(), 19u);
    EXPECT_NEAR(drawn.front().zoom, c.firstZoom, 1e-4);
    EXPECT_NEAR(drawn.back().zoom, c.lastZoom, 1e-3);
    EXPECT_NEAR(drawn.front().alpha, 0.95f, 1e-6);
    EXPECT_NEAR(drawn.back().alpha, 0.05f, 1e-6);
    for (const DrawOp &op : drawn) {
      EXPECT_EQ(op.blend, kBlendAdd);
      EXPECT_EQ(op.smooth != 0, c.smooth);
      EXPECT_EQ(op.at[0], 235);  // marks never move
      EXPECT_EQ(op.at[1], 240);
      const SpriteRect &r = Sprite(c.sprite);
      EXPECT_EQ(op.rect[0], r.x1);
      EXPECT_EQ(op.rect[1], r.y1);
      EXPECT_EQ(op.rect[2], r.x2);
      EXPECT_EQ(op.rect[3], r.y2);
    }
  }
}

TEST_F(EffectsTest, ValuesWithoutAMarkHoldTheirSlotTwentyFrames) {
  KGraphic *picture = Sprites();
  for (int value : {0, -5, -100}) {
    SetUp();
    PopupSpawn(value, 100, 100);
    for (int call = 1; call <= 20; ++call) {
      EXPECT_EQ(LivePopups(), 1) << "value " << value << " call " << call;
      PopupsUpdate(picture);
    }
    EXPECT_EQ(LivePopups(), 0);
    // The draw list is not cleared between the calls, so a count of 0 covers all twenty of them.
    EXPECT_EQ(drawList.count, 0) << "value " << value;
    EXPECT_TRUE(picture->alphaBlend);
  }
}

// Popups are drawn in slot order, so numbers stand before and after the marks. Additive blending,
// and smoothing for the ring, must be undone after each mark, or the 30 that follows would be
// drawn with them.
TEST_F(EffectsTest, EachMarkTogglesBlendingAroundItself) {
  KGraphic *picture = Sprites();
  PopupSpawn(7, 10, 10);
  PopupSpawn(-1, 50, 50);
  PopupSpawn(-4, 240, 240);
  PopupSpawn(30, 90, 90);
  PopupsUpdate(picture);
  std::vector<DrawOp> ops = Ops();
  ASSERT_EQ(ops.size(), 5u);  // 7; label; ring; 3, 0
  const uint8_t blends[] = {kBlendNormal, kBlendAdd, kBlendAdd, kBlendNormal, kBlendNormal};
  const uint8_t smooth[] = {0, 0, 1, 0, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ops[i].blend, blends[i]) << i;
    EXPECT_EQ(ops[i].smooth, smooth[i]) << i;
  }
  EXPECT_TRUE(picture->alphaBlend);
  EXPECT_FALSE(picture->smooth);
}

TEST_F(EffectsTest, AFullPopupPoolTakesNoMore) {
  // Each slot gets its own value and place, so the byte comparison below would show any slot that
  // was overwritten.
  for (int i = 0; i < kScorePopupPoolSize; ++i) PopupSpawn(i + 1, i, i);
  ScorePopup before[kScorePopupPoolSize];
  std::memcpy(before, ScorePopupPool, sizeof before);
  PopupSpawn(-4, 240, 240);
  PopupSpawnAtAlien(PlaceAlien(0, 0, 40, 1, 99));
  EXPECT_EQ(std::memcmp(before, ScorePopupPool, sizeof before), 0);

  ScorePopupPool[17].life = 0;  // a freed slot is taken again
  PopupSpawn(-3, 1, 2);
  EXPECT_EQ(ScorePopupPool[17].value, -3);
  EXPECT_EQ(ScorePopupPool[17].life, 1.0f);
}
