// The ship: keys to velocity, clamping, the turn toward the asked heading,
// the fire cadence, the trail and the drawing.
#include <cmath>
#include <vector>

#include "base/run_state.h"
#include "base/sound_bank.h"
#include "game/game_state.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "game_fixture.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"

using HeroTest = GameTest;

static float Wrapped(float angle) { return std::fmod(angle + 720.0f, 360.0f); }

TEST_F(HeroTest, KeysGiveTheVelocityAndTheAskedHeading) {
  struct Case {
    std::vector<int> keys;
    float vx, vy;
    int heading;
  };
  const Case cases[] = {
      {{kKeyLeft, kKeyRight}, 2, 0, 2},  // Right wins over Left
      {{kKeyUp, kKeyDown}, 0, 2, 4},     // Down wins over Up
      {{kKeyLeft}, -2, 0, 6},
      {{kKeyUp}, 0, -2, 0},
      {{kKeyLeft, kKeyUp}, -2, -2, 7},
      {{kKeyLeft, kKeyDown}, -2, 2, 5},
      {{kKeyRight, kKeyUp}, 2, -2, 1},
      {{kKeyRight, kKeyDown}, 2, 2, 3},
      {{}, 0, 0, 3},  // standing still keeps the asked heading
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "heading " << c.heading);
    SetUp();
    GameState.heroTargetHeading = 3;
    GameState.heroHeading = 3;
    GameState.heroAngle = 135;
    Hold(c.keys);
    HeroUpdate(Sprites());
    EXPECT_EQ(GameState.heroVelX, c.vx);
    EXPECT_EQ(GameState.heroVelY, c.vy);
    EXPECT_EQ(GameState.heroX, 225 + c.vx);
    EXPECT_EQ(GameState.heroY, 320 + c.vy);
    EXPECT_EQ(GameState.heroTargetHeading, c.heading);
  }
}

TEST_F(HeroTest, PositionIsClampedToTheField) {
  struct Case {
    float x, y;
    std::vector<int> keys;
    float toX, toY;
  };
  const Case cases[] = {
      {447, 1, {kKeyRight, kKeyUp}, 448, 0},
      {1, 447, {kKeyLeft, kKeyDown}, 0, 448},
      {448, 448, {kKeyRight, kKeyDown}, 448, 448},
  };
  for (const Case &c : cases) {
    SetUp();
    GameState.heroX = c.x;
    GameState.heroY = c.y;
    Hold(c.keys);
    HeroUpdate(Sprites());
    EXPECT_EQ(GameState.heroX, c.toX);
    EXPECT_EQ(GameState.heroY, c.toY);
  }
  // At 448 the ship's sprite is drawn reaching past the right edge.
  std::vector<DrawOp> ship = OpsWithRect(Sprite(kShip));
  ASSERT_EQ(ship.size(), 1u);
  EXPECT_EQ(ship[0].at[0], 448);
}

TEST_F(HeroTest, TurnsFifteenDegreesAFrameTheShortWay) {
  struct Case {
    const char *name;
    int fromHeading;
    std::vector<int> keys;
    std::vector<float> angles;  // drawn angle after each frame, 0..360
  };
  const Case cases[] = {
      {"up to left, counter-clockwise", 0, {kKeyLeft}, {345, 330, 315, 300, 285, 270}},
      {"up-left to up, across 0", 7, {kKeyUp}, {330, 345, 0}},
      {"down-left to up, clockwise", 5, {kKeyUp}, {240, 255, 270, 285, 300, 315, 330, 345, 0}},
      {"left to right, counter-clockwise half turn",
       6,
       {kKeyRight},
       {255, 240, 225, 210, 195, 180, 165, 150, 135, 120, 105, 90}},
      {"up to down, clockwise half turn",
       0,
       {kKeyDown},
       {15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    GameState.heroHeading = GameState.heroTargetHeading = c.fromHeading;
    GameState.heroAngle = GameState.heroTargetAngle = c.fromHeading * 45.0f;
    Hold(c.keys);
    for (size_t frame = 0; frame < c.angles.size(); frame++) {
      ClearOps();
      HeroUpdate(Sprites());
      SCOPED_TRACE(frame);
      EXPECT_FLOAT_EQ(Wrapped(GameState.heroAngle), c.angles[frame]);
      // The kit turns counter-clockwise, so it is given 360 minus the angle.
      std::vector<DrawOp> ship = OpsWithRect(Sprite(kShip));
      ASSERT_EQ(ship.size(), 1u);
      EXPECT_FLOAT_EQ(Wrapped(ship[0].angle), Wrapped(360.0f - c.angles[frame]));
      const bool last = frame + 1 == c.angles.size();
      EXPECT_EQ(GameState.heroHeading == GameState.heroTargetHeading, last);
    }
    EXPECT_GE(GameState.heroAngle, 0.0f);
    EXPECT_LT(GameState.heroAngle, 360.0f);
  }
}

TEST_F(HeroTest, NewHeadingMidTurnChoosesTheSenseFromTheSettledHeading) {
  // Settled at up, turning toward up-right, then asked for left: the sense
  // of 0 -> 6 is counter-clockwise, so the angle swings back from 15.
  Hold({kKeyRight, kKeyUp});
  HeroUpdate(Sprites());
  EXPECT_EQ(GameState.heroAngle, 15.0f);
  Hold({kKeyLeft});
  HeroUpdate(Sprites());
  EXPECT_EQ(GameState.heroAngle, 0.0f);
  EXPECT_EQ(GameState.heroHeading, 0);
  for (int i = 0; i < 6; i++) HeroUpdate(Sprites());
  EXPECT_EQ(GameState.heroAngle, 270.0f);
  EXPECT_EQ(GameState.heroHeading, 6);
}

TEST_F(HeroTest, TurnTableTakesTheShortWayAndHalfTurnsClockwise) {
  for (int from = 0; from < 8; from++) {
    for (int to = 0; to < 8; to++) {
      const int d = (to - from + 8) % 8;
      TurnSense expected = d == 0  ? kTurnNone
                           : d < 4 ? kTurnClockwise
                           : d > 4 ? kTurnCounterClockwise
                                   : kTurnClockwise;
      if ((from == 6 && to == 2) || (from == 7 && to == 3)) expected = kTurnCounterClockwise;
      EXPECT_EQ(HeadingTurnTable[from][to], expected) << from << " -> " << to;
    }
  }
}

// Frames on which a shot left while the given fire keys were held.
static std::vector<int> ShotFrames(const std::vector<std::vector<int>> &keysByFrame) {
  std::vector<int> frames;
  for (size_t frame = 0; frame < keysByFrame.size(); frame++) {
    const int before = LiveHeroShots();
    GameTest::Hold(keysByFrame[frame]);
    HeroUpdate(GameTest::Sprites());
    if (LiveHeroShots() > before) frames.push_back(int(frame));
  }
  return frames;
}

TEST_F(HeroTest, FireCadenceIsOneVolleyEveryFireDelayPlusOneFrames) {
  for (int key : {kKeySpace, kKeyLCtrl, kKeyZ}) {
    SCOPED_TRACE(key);
    SetUp();
    EXPECT_EQ(ShotFrames(std::vector<std::vector<int>>(40, {key})), (std::vector<int>{0, 16, 32}));
  }

  // At the floor of 5 a volley leaves every 6 frames.
  SetUp();
  GameState.fireDelay = 5;
  EXPECT_EQ(ShotFrames(std::vector<std::vector<int>>(13, {kKeySpace})),
            (std::vector<int>{0, 6, 12}));

  // Releasing fire does not restart the counter: it runs on to 0 on its own.
  SetUp();
  std::vector<std::vector<int>> keys(20, std::vector<int>{});
  keys[0] = {kKeySpace};
  for (int frame = 5; frame < 20; frame++) keys[frame] = {kKeySpace};
  EXPECT_EQ(ShotFrames(keys), (std::vector<int>{0, 16}));
}

TEST_F(HeroTest, ShotLeavesFromThePositionAndAngleBeforeTheMove) {
  GameState.heroAngle = 30;  // mid-turn toward up-right, settled at up
  GameState.heroTargetHeading = 1;
  Hold({kKeySpace, kKeyRight, kKeyUp});
  HeroUpdate(Sprites());
  ASSERT_EQ(LiveHeroShots(), 1);
  EXPECT_EQ(HeroShotPool[0].x, 225 + 16 - 1);
  EXPECT_EQ(HeroShotPool[0].y, 320 + 16);
  EXPECT_EQ(HeroShotPool[0].rotation, 330);
  EXPECT_EQ(GameState.heroAngle, 45);
}

TEST_F(HeroTest, FullShotPoolFiresNothingAndIsSilentButRestartsTheCadence) {
  if (!soundBank.heroShot) SoundBankLoad();
  ASSERT_NE(soundBank.heroShot, nullptr);
  soundBank.heroShot->Stop();
  for (HeroShot &shot : HeroShotPool) shot.active = 1;
  Hold({kKeySpace});
  HeroUpdate(Sprites());
  EXPECT_EQ(LiveHeroShots(), kHeroShotPoolSize);
  EXPECT_EQ(RunState.fireCooldown, 1);
  EXPECT_FALSE(soundBank.heroShot->IsPlaying());

  // With a slot free the next volley is heard.
  HeroShotPool[60].active = 0;
  RunState.fireCooldown = 0;
  HeroUpdate(Sprites());
  EXPECT_EQ(HeroShotPool[60].active, 1);
  EXPECT_TRUE(soundBank.heroShot->IsPlaying());
  soundBank.heroShot->Stop();
}

TEST_F(HeroTest, DrawnShipWithHitGlow) {
  GameState.heroX = 100.7f;
  GameState.heroY = 50.2f;
  GameState.heroAngle = 90;
  GameState.heroHeading = GameState.heroTargetHeading = 2;
  GameState.hitFlash = 0.6f;
  HeroUpdate(Sprites());
  std::vector<DrawOp> ship = OpsWithRect(Sprite(kShip));
  ASSERT_EQ(ship.size(), 2u);
  for (const DrawOp &op : ship) {
    EXPECT_EQ(op.at[0], 100);
    EXPECT_EQ(op.at[1], 50);
    EXPECT_EQ(op.angle, 270);
    EXPECT_FALSE(op.smooth);
  }
  EXPECT_EQ(ship[0].blend, kBlendNormal);
  EXPECT_EQ(ship[0].alpha, 1.0f);
  EXPECT_EQ(ship[1].blend, kBlendAdd);
  EXPECT_FLOAT_EQ(ship[1].alpha, 0.3f);
  // The trail is drawn under the ship.
  std::vector<DrawOp> ops = Ops();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops[0].rect[0], 211);
  // The picture is left smoothed and normally blended.
  EXPECT_TRUE(Sprites()->smooth);
  EXPECT_TRUE(Sprites()->alphaBlend);
}

TEST_F(HeroTest, GoneShipNeitherMovesFiresNorDraws) {
  GameState.lives = 0;
  Hold({kKeyLeft, kKeySpace});
  // The shells leave the picture unsmoothed just before the ship's turn.
  Sprites()->SetSmoothing(false);
  HeroUpdate(Sprites());
  EXPECT_EQ(GameState.heroX, 225);
  EXPECT_EQ(LiveHeroShots(), 0);
  EXPECT_EQ(RunState.fireCooldown, 0);
  EXPECT_TRUE(Ops().empty());
  // The shots, the HUD and the game-over sign after it are still drawn smoothed.
  EXPECT_TRUE(Sprites()->smooth);
}

TEST_F(HeroTest, TrailPuffsStartBehindTheShipAndFadeOverTwentyFrames) {
  const float offsets[8][2] = {{13, 12}, {13, 13}, {13, 13}, {13, 13},
                               {12, 13}, {12, 12}, {12, 12}, {13, 10}};
  for (int heading = 0; heading < 8; heading++) {
    SetUp();
    GameState.heroHeading = GameState.heroTargetHeading = heading;
    GameState.heroAngle = heading * 45.0f;
    HeroUpdate(Sprites());
    EXPECT_EQ(HeroTrail[0].x, 225 + offsets[heading][0]) << heading;
    EXPECT_EQ(HeroTrail[0].y, 320 + offsets[heading][1]) << heading;
  }

  // A puff is drawn additively at opacities 0.95 down to 0.05; one emitted a
  // frame keeps 20 alive, and the twentieth frame frees the first.
  SetUp();
  std::vector<float> firstPuff;
  for (int frame = 0; frame < 25; frame++) {
    ClearOps();
    HeroTrailUpdate(Sprites());
    std::vector<DrawOp> puffs = OpsWithRect(Sprite(kTrailPuff));
    if (frame < 19) {
      ASSERT_EQ(puffs.size(), size_t(frame + 1));
      firstPuff.push_back(puffs[0].alpha);
    }
    for (const DrawOp &op : puffs) EXPECT_EQ(op.blend, kBlendAdd);
  }
  ASSERT_EQ(firstPuff.size(), 19u);
  EXPECT_FLOAT_EQ(firstPuff.front(), 0.95f);
  EXPECT_NEAR(firstPuff.back(), 0.05f, 1e-5);
  int live = 0;
  for (const TrailPuff &puff : HeroTrail) live += puff.life > 0;
  EXPECT_EQ(live, 19);
  EXPECT_TRUE(Sprites()->alphaBlend);
}

TEST_F(HeroTest, FullTrailEmitsNothingUntilAPuffExpires) {
  for (int i = 0; i < kHeroTrailSize; i++) {
    HeroTrail[i] = {float(i), 0.0f, 0.5f};
  }
  HeroTrail[40].life = 0.04f;
  HeroTrailUpdate(Sprites());  // puff 40 dies here; nothing is emitted
  EXPECT_EQ(HeroTrail[40].x, 40);
  EXPECT_LE(HeroTrail[40].life, 0.0f);
  HeroTrailUpdate(Sprites());  // its slot is taken now
  EXPECT_EQ(HeroTrail[40].x, 225 + 13);
  EXPECT_FLOAT_EQ(HeroTrail[40].life, 0.95f);
}
