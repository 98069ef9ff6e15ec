// Bonus shells: awards, shots that turn them, pickups and their drawing.
#include <cmath>
#include <cstring>

#include "base/run_state.h"
#include "effects/popups.h"
#include "effects_fixture.h"
#include "game/bonus.h"
#include "game/game_state.h"
#include "game/hero_shots.h"
#include "game/random.h"
#include "kit/graphics.h"

// Fills the first free slot, so on an empty pool the shells land in slots 0, 1, 2 in the order of
// the calls. With no free slot it records a failure and returns slot 0 unchanged, so the caller
// still holds a valid reference.
static Bonus &PlaceShell(int x, int y, int kind) {
  for (Bonus &shell : BonusPool) {
    if (shell.active) continue;
    shell = Bonus{1, x, y, kind, 0, 0};
    return shell;
  }
  ADD_FAILURE() << "shell pool full";
  return BonusPool[0];
}

TEST_F(EffectsTest, RectsOverlapIsClosed) {
  struct Case {
    // Corners of the second box as x1, y1, x2, y2, set against the fixed box (10, 10)-(20, 20). A
    // box ending at x = 9.99 misses, while one starting at exactly 20 still touches.
    float b[4];
    bool overlap;
  } cases[] = {
      {{10, 10, 20, 20}, true},                               // equal
      {{20, 0, 30, 10}, true},                                // corners touch
      {{20.01f, 0, 30, 10}, false}, {{0, 20, 10, 30}, true},  // bottom edge touches top edge
      {{0, 20.5f, 10, 30}, false},  {{-5, -5, 9.99f, 30}, false},
      {{12, 12, 18, 18}, true},  // inside
      {{0, 0, 40, 40}, true},    // around
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RectsOverlap(10, 10, 20, 20, c.b[0], c.b[1], c.b[2], c.b[3]), c.overlap)
        << c.b[0] << "," << c.b[1] << "-" << c.b[2] << "," << c.b[3];
    // The same pair with the boxes swapped: the answer must not depend on which one comes first.
    EXPECT_EQ(RectsOverlap(c.b[0], c.b[1], c.b[2], c.b[3], 10, 10, 20, 20), c.overlap);
  }
}

// A shell at (100, 100) is hit from 100 to 120 on both axes, ends included. This box is 20 pixels
// high, two more than the one used for pickups.
TEST_F(EffectsTest, ShotsTurnShellsOnTheirClosedBox) {
  struct Case {
    float x, y;
    bool hit;
  } cases[] = {
      {100, 100, true},    {120, 120, true},     {120, 100, true},     {110, 110, true},
      {99.9f, 110, false}, {120.1f, 120, false}, {110, 120.1f, false},
  };
  for (const Case &c : cases) {
    // Each case needs a new field, since a shell that was missed would still lie at (100, 100) and
    // a shot that missed would still be live.
    SetUp();
    Bonus &shell = PlaceShell(100, 100, kBonusSmartBomb);
    HeroShot &shot = PlaceShot(c.x, c.y);
    ShellHitTest(shot);
    EXPECT_EQ(shot.active == 0, c.hit) << c.x << ", " << c.y;
    // A hit moves the shell on to its next kind, and the smart bomb wraps round to power. The
    // flash set to 1 starts the glow that BonusDraw fades.
    EXPECT_EQ(shell.kind, c.hit ? kBonusPower : kBonusSmartBomb) << c.x << ", " << c.y;
    EXPECT_EQ(shell.flash, c.hit ? 1.0f : 0.0f);
  }
}

// The shot at (115, 115) lies in the boxes of a (100 to 120) and b (from 110 and 105), but far
// from c. It is spent, yet the scan must go on past the first shell it turns.
TEST_F(EffectsTest, OneShotTurnsEveryShellUnderIt) {
  Bonus &a = PlaceShell(100, 100, kBonusPower);
  Bonus &b = PlaceShell(110, 105, kBonusLife);
  Bonus &c = PlaceShell(200, 200, kBonusPower);
  HeroShot &shot = PlaceShot(115, 115);
  ShellHitTest(shot);
  EXPECT_EQ(shot.active, 0);
  EXPECT_EQ(a.kind, kBonusSpeed);
  EXPECT_EQ(b.kind, kBonusSmartBomb);
  EXPECT_EQ(c.kind, kBonusPower);
  EXPECT_EQ(c.flash, 0.0f);
}

TEST_F(EffectsTest, SpawnTakesOneDrawForTheKind) {
  // The generator is run once by hand to learn the kind and the state after one draw, then seeded
  // again so that the spawn replays the same sequence. A second draw inside BonusSpawn would shift
  // all later random results and fail the state check.
  SeedRandom(12345);
  int expectedKind = Random() % 4;
  uint32_t after = RandomState();
  SeedRandom(12345);
  BonusSpawn(33.9f, 44.2f);
  EXPECT_EQ(RandomState(), after);
  ASSERT_EQ(LiveShells(), 1);
  EXPECT_EQ(BonusPool[0].kind, expectedKind);
  // The corner is cut to whole pixels, not rounded: 33.9 gives 33.
  EXPECT_EQ(BonusPool[0].x, 33);
  EXPECT_EQ(BonusPool[0].y, 44);

  BonusPool[0].active = 0;  // a collected shell's slot is taken again first
  BonusPool[1].active = 1;
  BonusSpawn(1, 2);
  EXPECT_EQ(BonusPool[0].active, 1);
  EXPECT_EQ(BonusPool[0].x, 1);
}

// The hero at (100, 100) has the box (110, 108)-(125, 123); a shell's box is
// (x, y)-(x + 20, y + 18).
TEST_F(EffectsTest, PickupBoxesAreClosed) {
  // The cases step one pixel across each edge of the hero's box. A shell at x = 90 ends at 110 and
  // touches, at 89 it ends at 109 and misses; at y = 90 it ends at 108 and touches, at 89 it
  // misses.
  struct Case {
    int x, y;
    bool taken;
  } cases[] = {
      {125, 100, true}, {126, 100, false}, {90, 100, true},  {89, 100, false},
      {100, 90, true},  {100, 89, false},  {100, 123, true}, {100, 124, false},
  };
  for (const Case &c : cases) {
    SetUp();
    GameState.heroX = 100;
    GameState.heroY = 100;
    Bonus &shell = PlaceShell(c.x, c.y, kBonusPower);
    BonusPickup();
    EXPECT_EQ(shell.active == 0, c.taken) << c.x << ", " << c.y;
  }
}

// Shells collected one after another by the hero at (100, 100), each lying at
// (100, 100): the popup each one leaves and the state after it.
struct PickupStep {
  int kind;
  int livesBefore;  // set before the pickup; -1 leaves the lives as they are
  // Negative values stand for labels: -1 power, -2 speed, -3 life, -4 smart bomb. Positive ones
  // are points.
  int popup;        // value of the popup left
  bool label;       // labels lie at the corner + 5, points at the corner
  float heroSpeed;
  int fireDelay;
  float shotPower;
  int lives;
  int lifeBonus;  // RunState.lifeBonusValue after
};

// The steps run in order on one field, so each step's expected values include what the earlier
// shells changed.
struct PickupCase {
  const char *name;
  std::vector<PickupStep> steps;
};

TEST_F(EffectsTest, PickupsRaiseUpToTheirLimits) {
  // Power cuts the fire delay by 2 from 15 down to 5 and still adds 0.5 to the shot power once the
  // delay has stopped. Speed adds 0.2 up to 3; past that the shell shows 50, 100, 150 points
  // instead. A life shell at ten lives shows the current life bonus and raises it by 50, while one
  // that does add a life puts the bonus back to 50.
  const PickupCase cases[] = {
      {"power",
       {{kBonusPower, -1, -1, true, 2.0f, 13, 1.5f, 10, 50},
        {kBonusPower, -1, -1, true, 2.0f, 11, 2.0f, 10, 50},
        {kBonusPower, -1, -1, true, 2.0f, 9, 2.5f, 10, 50},
        {kBonusPower, -1, -1, true, 2.0f, 7, 3.0f, 10, 50},
        {kBonusPower, -1, -1, true, 2.0f, 5, 3.5f, 10, 50},
        {kBonusPower, -1, -1, true, 2.0f, 5, 4.0f, 10, 50}}},
      {"speed",
       {{kBonusSpeed, -1, -2, true, 2.2f, 15, 1.0f, 10, 50},
        {kBonusSpeed, -1, -2, true, 2.4f, 15, 1.0f, 10, 50},
        {kBonusSpeed, -1, -2, true, 2.6000001f, 15, 1.0f, 10, 50},
        {kBonusSpeed, -1, -2, true, 2.8000002f, 15, 1.0f, 10, 50},
        // 3.0000002 already counts as above 3
        {kBonusSpeed, -1, 50, false, 3.0f, 15, 1.0f, 10, 50},
        {kBonusSpeed, -1, 100, false, 3.0f, 15, 1.0f, 10, 50},
        {kBonusSpeed, -1, 150, false, 3.0f, 15, 1.0f, 10, 50}}},
      {"extra life",
       {{kBonusLife, 10, 50, false, 2.0f, 15, 1.0f, 10, 100},
        {kBonusLife, 10, 100, false, 2.0f, 15, 1.0f, 10, 150},
        {kBonusLife, 8, -3, true, 2.0f, 15, 1.0f, 9, 50},
        {kBonusLife, -1, -3, true, 2.0f, 15, 1.0f, 10, 50},
        {kBonusLife, -1, 50, false, 2.0f, 15, 1.0f, 10, 100}}},
      // Collected by the wreck during the game-over sequence: the game is back.
      {"life at game over", {{kBonusLife, 0, -3, true, 2.0f, 15, 1.0f, 1, 50}}},
      {"smart bomb", {{kBonusSmartBomb, -1, -4, true, 2.0f, 15, 1.0f, 10, 50}}},
  };
  for (const PickupCase &c : cases) {
    // Set up once per case and not per step, because the limits are reached only when the effects
    // add up.
    SetUp();
    GameState.heroX = 100;
    GameState.heroY = 100;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const PickupStep &step = c.steps[i];
      SCOPED_TRACE(std::string(c.name) + " shell " + std::to_string(i + 1));
      // Emptying the popups makes the next one land in slot 0, where the checks below look for it.
      std::memset(ScorePopupPool, 0, sizeof ScorePopupPool);
      if (step.livesBefore >= 0) GameState.lives = step.livesBefore;
      Bonus &shell = PlaceShell(100, 100, step.kind);
      BonusPickup();
      EXPECT_EQ(shell.active, 0);
      ASSERT_EQ(LivePopups(), 1);
      EXPECT_EQ(ScorePopupPool[0].value, step.popup);
      EXPECT_EQ(ScorePopupPool[0].x, step.label ? 105.0f : 100.0f);
      EXPECT_EQ(ScorePopupPool[0].y, step.label ? 105.0f : 100.0f);
      EXPECT_FLOAT_EQ(GameState.heroSpeed, step.heroSpeed);
      EXPECT_EQ(GameState.fireDelay, step.fireDelay);
      EXPECT_FLOAT_EQ(GameState.shotPower, step.shotPower);
      EXPECT_EQ(GameState.lives, step.lives);
      EXPECT_EQ(RunState.lifeBonusValue, step.lifeBonus);
      EXPECT_EQ(GameState.score, 0);  // points shown are never scored
    }
  }
}

// From 2.5 the speed can still rise by 0.2 without passing 3, so the shell gives its label and the
// points value built up to 200 drops back to 50.
TEST_F(EffectsTest, SpeedBonusValueFallsBackWhenTheSpeedRises) {
  GameState.heroX = 100;
  GameState.heroY = 100;
  GameState.heroSpeed = 2.5f;
  GameState.speedBonusValue = 200;
  PlaceShell(100, 100, kBonusSpeed);
  BonusPickup();
  EXPECT_EQ(GameState.speedBonusValue, 50);
  EXPECT_EQ(ScorePopupPool[0].value, -2);
}

// Slot 0 is handled first and lifts the lives from 9 to 10. Slot 1 then finds the lives full and
// turns into 50 points, shown at its own corner (x = 104), which raises the life bonus to 100.
TEST_F(EffectsTest, ShellsTakenInOneFrameGoInSlotOrder) {
  GameState.heroX = 100;
  GameState.heroY = 100;
  GameState.lives = 9;
  PlaceShell(100, 100, kBonusLife);
  PlaceShell(104, 102, kBonusLife);
  PlaceShell(300, 300, kBonusLife);  // out of reach
  BonusPickup();
  EXPECT_EQ(LiveShells(), 1);
  EXPECT_EQ(GameState.lives, 10);
  ASSERT_EQ(LivePopups(), 2);
  EXPECT_EQ(ScorePopupPool[0].value, -3);
  EXPECT_EQ(ScorePopupPool[1].value, 50);
  EXPECT_EQ(ScorePopupPool[1].x, 104.0f);
  EXPECT_EQ(RunState.lifeBonusValue, 100);
}

// The score goes from 90 to 165 and so passes the shell threshold of 100 within the pickup. The
// alien's 50 energy does not save it, but the one still arriving is left alone. The shell's label
// is spawned before the alien's points, hence the popup order.
TEST_F(EffectsTest, SmartBombShellDestroysArrivedAliens) {
  GameState.heroX = 100;
  GameState.heroY = 100;
  Alien &far = PlaceAlien(400, 20, 40, 50, 75);
  Alien &arriving = PlaceAlien(20, 400, 40, 1, 75);
  arriving.arrivalProgress = 0.5f;
  GameState.score = 90;
  PlaceShell(100, 100, kBonusSmartBomb);
  BonusPickup();
  EXPECT_EQ(far.active, 0);
  EXPECT_EQ(arriving.active, 1);
  EXPECT_EQ(GameState.score, 165);
  EXPECT_EQ(LiveShells(), 0);  // past nextShellScore, but bombs drop nothing
  ASSERT_EQ(LivePopups(), 2);
  EXPECT_EQ(ScorePopupPool[0].value, -4);
  EXPECT_EQ(ScorePopupPool[1].value, 75);
}

TEST_F(EffectsTest, ShotShellGlowsNineFramesThenShowsAgain) {
  KGraphic *picture = Sprites();
  Bonus &shell = PlaceShell(50, 60, kBonusSpeed);
  shell.flash = 1.0f;
  // The flash loses 0.1 before each drawing: frame 1 shows alpha 0.9, frame 9 shows 0.1, and frame
  // 10 has nothing left to draw. From frame 11 the shell is drawn normally.
  for (int frame = 1; frame <= 11; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    ClearOps();
    BonusDraw(picture);
    EXPECT_FALSE(picture->smooth);
    EXPECT_TRUE(picture->alphaBlend);
    std::vector<DrawOp> ops = Ops();
    if (frame <= 9) {
      ASSERT_EQ(ops.size(), 2u);
      for (const DrawOp &op : ops) {
        EXPECT_EQ(op.kind, kOpXform);
        EXPECT_EQ(op.blend, kBlendAdd);
        EXPECT_TRUE(op.smooth);
        EXPECT_FLOAT_EQ(op.zoom, 1.1f);
        EXPECT_NEAR(op.alpha, 1.0f - 0.1f * frame, 1e-5);
        EXPECT_EQ(op.rect[0], 250);
        EXPECT_EQ(op.rect[3], 257);
        EXPECT_EQ(op.at[0], 50);
        EXPECT_EQ(op.at[1], 60);
      }
    } else if (frame == 10) {
      EXPECT_TRUE(ops.empty());
    } else {
      ASSERT_EQ(ops.size(), 2u);
      EXPECT_EQ(ops[0].kind, kOpAlpha);
      EXPECT_EQ(ops[0].blend, kBlendNormal);
      EXPECT_TRUE(ops[0].smooth);
      EXPECT_EQ(ops[1].kind, kOpXform);
      EXPECT_EQ(ops[1].blend, kBlendNormal);
      // The pulse also advances during the glow, so it stands at 1.1 on frame 11. The zoom is then
      // (cos 1.1 + 1) / 4 + 1, about 1.363, and the halo's alpha about 0.18.
      float pulse = 0.1f * frame;
      float zoom = (std::cos(pulse) + 1) / 4 + 1;
      EXPECT_NEAR(ops[1].zoom, zoom, 1e-4);
      EXPECT_NEAR(ops[1].alpha, (zoom - 1) / 2, 1e-4);
    }
  }
}

TEST_F(EffectsTest, HaloPulseWrapsOnTheSixtyThirdStep) {
  KGraphic *picture = Sprites();
  Bonus &shell = PlaceShell(50, 60, kBonusPower);
  // 62 steps of 0.1 bring the pulse to about 6.2. One more would make about 6.3, just over a full
  // turn (about 6.283), and there it restarts at exactly 0.
  for (int step = 1; step <= 62; ++step) BonusDraw(picture);
  EXPECT_GT(shell.pulse, 6.1f);
  BonusDraw(picture);
  EXPECT_EQ(shell.pulse, 0.0f);
  ClearOps();
  BonusDraw(picture);
  ASSERT_EQ(Ops().size(), 2u);
  EXPECT_EQ(Ops()[0].rect[0], 221);  // power sprite
}
