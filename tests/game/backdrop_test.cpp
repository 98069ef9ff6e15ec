// The backdrop lattice: lighting around the ship, the ripple after a hit and
// the cell-by-cell change to the other background.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/game_state.h"
#include "base/random.h"
#include "game/backdrop.h"
#include "game_fixture.h"
#include "kit/graphics.h"

using BackdropTest = GameTest;

static int CellOp(int row, int column) { return row * (kBackdropColumns - 1) + column; }

TEST_F(BackdropTest, CellsAreLitAroundTheShipAndFlatShadedByTheirTopLeft) {
  BackdropUpdate();
  std::vector<DrawOp> ops = Ops();
  ASSERT_EQ(ops.size(), 240u);

  // The corner at (224, 320) lies 17 and 16 pixels from the light at (241, 336).
  EXPECT_NEAR(BackdropGrid[10][7].shade, 1.0f - 545.0f / 40000.0f, 1e-6);
  const DrawOp &lit = ops[CellOp(10, 7)];
  EXPECT_EQ(lit.dst[0], 224);
  EXPECT_EQ(lit.dst[1], 320);
  EXPECT_NEAR(lit.tint[0], 0.986375f, 1e-5);
  EXPECT_EQ(lit.tint[0], lit.tint[1]);
  EXPECT_EQ(lit.tint[3], 1.0f);

  for (int r = 0; r < kBackdropRows; r++) {
    for (int c = 0; c < kBackdropColumns; c++) {
      const float dx = 32.0f * c - 241, dy = 32.0f * r - 336;
      const float shade = BackdropGrid[r][c].shade;
      EXPECT_GE(shade, 0.4f);
      EXPECT_LE(shade, 1.0f);
      if (dx * dx + dy * dy >= 155.0f * 155.0f) {
        EXPECT_EQ(shade, 0.4f) << r << "," << c;
      }
    }
  }

  // Every cell is a warp of background 1 from its rest corners TL, BL, BR, TR.
  for (int r = 0; r < 16; r++) {
    for (int c = 0; c < 15; c++) {
      const DrawOp &op = ops[CellOp(r, c)];
      ASSERT_EQ(op.kind, kOpWarp);
      EXPECT_STREQ(op.pic, "background1.tga");
      EXPECT_TRUE(op.repeat);
      const float x = 32.0f * c, y = 32.0f * r;
      const float corners[8] = {x, y, x, y + 32, x + 32, y + 32, x + 32, y};
      for (int i = 0; i < 8; i++) {
        EXPECT_EQ(op.dst[i], corners[i]);
        EXPECT_EQ(op.src[i], corners[i]);
      }
      EXPECT_EQ(op.tint[0], BackdropGrid[r][c].shade);
    }
  }

  // The colour is white again for whatever draws next.
  ClearOps();
  Sprites()->DrawRegionAlpha(0, 0, 1, 1, 0, 0, false, false);
  ASSERT_EQ(Ops().size(), 1u);
  for (int i = 0; i < 4; i++) EXPECT_EQ(Ops()[0].tint[i], 1.0f);
}

TEST_F(BackdropTest, LightFollowsTheShip) {
  GameState.heroX = 0;
  GameState.heroY = 0;
  BackdropUpdate();
  EXPECT_NEAR(BackdropGrid[0][0].shade, 1.0f - 512.0f / 40000.0f, 1e-6);
  EXPECT_EQ(BackdropGrid[10][7].shade, 0.4f);
}

static float Offset(const BackdropPoint &p) {
  return std::fabs(p.srcX - p.baseX) + std::fabs(p.srcY - p.baseY);
}

TEST_F(BackdropTest, HitRipplesTheInnerPointsForNineFrames) {
  GameState.hitFlash = 1.0f;
  BackdropUpdate();
  // One phase per row, advanced 0.05 a rippling frame from 0.095 per row.
  const BackdropPoint &p = BackdropGrid[1][1];
  EXPECT_FLOAT_EQ(p.phase, 0.095f * 2 + 0.05f);
  EXPECT_NEAR(p.srcX, 32 + 9 * std::cos(4 * p.phase), 1e-4);
  EXPECT_NEAR(p.srcY, 32 + 9 * std::sin(3 * p.phase), 1e-4);
  for (int c = 1; c < 15; c++) EXPECT_EQ(BackdropGrid[5][c].phase, BackdropGrid[5][1].phase);

  int ripplingFrames = 1;
  for (int frame = 0; frame < 20; frame++) {
    BackdropPoint before[kBackdropRows][kBackdropColumns];
    std::memcpy(before, BackdropGrid, sizeof before);
    BackdropUpdate();
    if (std::memcmp(&before[3][3].srcX, &BackdropGrid[3][3].srcX, sizeof(float) * 2) != 0)
      ripplingFrames++;
  }
  EXPECT_EQ(ripplingFrames, 9);
  EXPECT_LT(GameState.hitFlash, 0.0f);

  // The border never moves; the inner points stay where the last step put them.
  for (int r = 0; r < kBackdropRows; r++) {
    for (int c = 0; c < kBackdropColumns; c++) {
      const BackdropPoint &q = BackdropGrid[r][c];
      const bool border = r == 0 || r >= 15 || c == 0 || c == 15;
      EXPECT_EQ(q.fixed, border ? 1 : 0);
      if (border) {
        EXPECT_EQ(Offset(q), 0.0f);
        EXPECT_FLOAT_EQ(q.phase, 0.095f * (r + 1));
      } else {
        EXPECT_LE(Offset(q), 2.0f);  // at most 1 pixel on each axis
        EXPECT_NEAR(q.phase, 0.095f * (r + 1) + 9 * 0.05f, 1e-5);
      }
    }
  }
}

TEST_F(BackdropTest, SecondHitRestartsTheAmplitudeButNotThePhase) {
  GameState.hitFlash = 1.0f;
  for (int i = 0; i < 4; i++) BackdropUpdate();
  GameState.hitFlash = 1.0f;
  BackdropUpdate();
  const BackdropPoint &p = BackdropGrid[4][4];
  EXPECT_NEAR(p.phase, 0.095f * 5 + 5 * 0.05f, 1e-5);
  EXPECT_NEAR(p.srcX, 128 + 9 * std::cos(4 * p.phase), 1e-4);
}

// The shared generator's state after n more draws.
static uint32_t StateAfter(uint32_t s, int n) {
  Draws draws(s);
  while (n-- > 0) draws.Next();
  return draws.state;
}

TEST_F(BackdropTest, ChangeOverSpreadsOnePointInTwentyFivePerFrame) {
  SeedRandom(4242);
  GameState.backdropIndex = 1;
  int stillOld = kBackdropRows * kBackdropColumns;
  int frame = 0;
  std::vector<int> oldCounts;
  while (stillOld > 0 && frame < 2000) {
    // One draw for every point still showing the old picture, and no other.
    const uint32_t expected = StateAfter(RandomState(), stillOld);
    ClearOps();
    BackdropUpdate();
    EXPECT_EQ(RandomState(), expected) << "frame " << frame;
    stillOld = 0;
    for (auto &row : BackdropGrid)
      for (const BackdropPoint &p : row) stillOld += p.pictureIndex != 1;
    oldCounts.push_back(stillOld);
    // A cell shows the picture of its top-left corner.
    std::vector<DrawOp> ops = Ops();
    for (int r = 0; r < 16; r++)
      for (int c = 0; c < 15; c++)
        EXPECT_STREQ(ops[CellOp(r, c)].pic,
                     BackdropGrid[r][c].pictureIndex ? "background2.tga" : "background1.tga");
    frame++;
  }
  ASSERT_EQ(stillOld, 0);
  // 272 points at 1 in 25: about 11 switch on the first frame and about one
  // point in 60 still shows the old picture after 100 frames.
  EXPECT_GE(oldCounts[0], 272 - 30);
  EXPECT_LE(oldCounts[0], 272 - 2);
  ASSERT_GT(oldCounts.size(), 100u);
  EXPECT_LE(oldCounts[99], 15);

  // Once all have switched nothing more is drawn from the generator.
  const uint32_t state = RandomState();
  BackdropUpdate();
  EXPECT_EQ(RandomState(), state);
}
