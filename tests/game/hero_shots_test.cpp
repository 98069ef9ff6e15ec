// The ship's shots: start point and nudge, direction with the game's rounded
// pi, flight, culling past the borders and the pool reset.
#include <vector>

#include "aliens/alien_shots.h"
#include "base/game_state.h"
#include "game/hero_shots.h"
#include "game_fixture.h"

using HeroShotsTest = GameTest;

TEST_F(HeroShotsTest, StartPointNudgeAndDirection) {
  struct Case {
    int heading;
    float angle;
    float x, y;    // start point
    float vx, vy;  // step a frame
  };
  // A shot starts 16 right and 16 down of the ship, plus the heading's nudge: heading 0 adds (-1,
  // 0) and gives (240, 336), heading 2 adds (0, -3) and gives (241, 333). The stray 0.005574 is 7
  // * (pi/2 - 1.57), the rounded pi's error at 7 pixels a frame.
  const Case cases[] = {
      {0, 0, 240, 336, 0.005574f, -7.0f},
      {1, 45, 240, 334, 4.9517f, -4.9477f},
      {2, 90, 241, 333, 7.0f, 0.0f},
      {4, 180, 241, 333, 0.005574f, 7.0f},
      {6, 270, 241, 333, -7.0f, 0.011148f},
      // Mid-turn from heading 2: the nudge is the settled heading's.
      {2, 15, 241, 333, 1.8162f, -6.7603f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading << " angle " << c.angle);
    // A fresh game empties the pool, so the case's shot must land in slot 0.
    SetUp();
    GameState.heroHeading = c.heading;
    HeroShotFire(225, 320, c.angle);
    ASSERT_EQ(LiveHeroShots(), 1);
    const HeroShot &shot = HeroShotPool[0];
    EXPECT_EQ(shot.x, c.x);
    EXPECT_EQ(shot.y, c.y);
    EXPECT_NEAR(shot.vx, c.vx, 1e-4);
    EXPECT_NEAR(shot.vy, c.vy, 1e-4);
    EXPECT_EQ(shot.rotation, 360 - c.angle);
  }
}

TEST_F(HeroShotsTest, TakesTheFirstFreeSlotAndDropsTheShotWhenFull) {
  // With slots 0 and 2 taken the shot must fill the gap at 1; its x is 0 + 16 - 1 = 15.
  HeroShotPool[0].active = 1;
  HeroShotPool[2].active = 1;
  HeroShotFire(0, 0, 0);
  EXPECT_EQ(HeroShotPool[1].active, 1);
  EXPECT_EQ(HeroShotPool[1].x, 15);

  // Each slot is live at x 1; a shot that replaced one would leave 15 there.
  for (HeroShot &shot : HeroShotPool) shot = HeroShot{1, 1, 2, 3, 4, 5};
  HeroShotFire(0, 0, 0);
  for (const HeroShot &shot : HeroShotPool) EXPECT_EQ(shot.x, 1);
}

TEST_F(HeroShotsTest, ShotsFlyAndAreDrawnOnTheFrameTheyLeave) {
  struct Case {
    float x, y, vx, vy;
    bool stays;
  };
  const Case cases[] = {
      {479, 100, 1, 0, true},       // lands on 480 exactly: still in flight
      {479, 100, 1.01f, 0, false},  // 480.01: drawn once more and freed
      {100, 479, 0, 1, true},      {100, 479, 0, 1.01f, false},
      {-9, 100, -1, 0, true},  // -10 is still inside
      {-9, 100, -1.01f, 0, false}, {100, -9, 0, -1.01f, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " by " << c.vx << "," << c.vy);
    SetUp();
    // Slot 7 sits behind seven free ones, so the update must walk past free slots to reach it.
    HeroShotPool[7] = HeroShot{1, c.x, c.y, c.vx, c.vy, 33};
    HeroShotsUpdate(Sprites());
    EXPECT_EQ(HeroShotPool[7].active == 1, c.stays);
    EXPECT_EQ(HeroShotPool[7].x, c.x + c.vx);
    std::vector<DrawOp> ops = Ops();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, kOpXform);
    EXPECT_EQ(ops[0].rect[0], 176);
    EXPECT_EQ(ops[0].rect[1], 238);
    EXPECT_EQ(ops[0].rect[2], 181);
    EXPECT_EQ(ops[0].rect[3], 246);
    EXPECT_EQ(ops[0].at[0], int(c.x + c.vx));  // truncated toward zero
    EXPECT_EQ(ops[0].at[1], int(c.y + c.vy));
    EXPECT_EQ(ops[0].angle, 33);
    EXPECT_EQ(ops[0].alpha, 1.0f);
    ClearOps();
    // A freed shot draws nothing now. One that stayed on the border, say at x 480, moves on to 481
    // and is still drawn once as it leaves.
    HeroShotsUpdate(Sprites());
    EXPECT_EQ(Ops().size(), c.stays ? 1u : 0u);
  }
}

TEST_F(HeroShotsTest, AShotFiredUpFromTheStartMovesAboutSevenUp) {
  HeroShotFire(225, 320, 0);
  HeroShotsUpdate(Sprites());
  EXPECT_NEAR(HeroShotPool[0].x, 240.0056f, 1e-4);
  EXPECT_NEAR(HeroShotPool[0].y, 329.0f, 1e-4);
  // It leaves the top after passing y -10: 49 frames of flight in all.
  int frames = 1;
  // The update above is already counted. From y 336 at 7 a frame, update 49 leaves the shot at -7,
  // still inside, and update 50 takes it to -14, which frees it.
  while (HeroShotPool[0].active) {
    HeroShotsUpdate(Sprites());
    frames++;
  }
  EXPECT_EQ(frames, 50);
}

TEST_F(HeroShotsTest, ResetEmptiesBothShotPools) {
  for (HeroShot &shot : HeroShotPool) shot.active = 1;
  for (AlienShot &shot : AlienShotPool) shot.active = 1;
  // One call must clear both pools, or live shots would carry over the reset.
  ShotPoolsReset();
  for (const HeroShot &shot : HeroShotPool) EXPECT_EQ(shot.active, 0);
  for (const AlienShot &shot : AlienShotPool) EXPECT_EQ(shot.active, 0);
}
