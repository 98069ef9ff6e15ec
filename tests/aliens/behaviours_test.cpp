// How the alien kinds move, turn, fade in and fire.
#include <cmath>
#include <cstring>

#include "aliens/alien_kinds.h"
#include "aliens/alien_shots.h"
#include "aliens/behaviours.h"
#include "aliens/spawn_director.h"
#include "aliens_fixture.h"
#include "game/atlas.h"
#include "game/game_state.h"
#include "game/random.h"

// Fire checks never pass, so that only the motion is seen.
static void NeverFire() { GameState.fireOdds = 1000000; }

TEST_F(AliensTest, FadeInAndTurn) {
  NeverFire();
  Alien &alien = PlaceAlien(0, 200, 200);
  alien.alpha = 0.0f;
  for (int step = 1; step <= 19; step++) {
    AlienBehaviourStep(alien);
    EXPECT_LT(alien.alpha, 1.0f) << "step " << step;
  }
  AlienBehaviourStep(alien);
  EXPECT_EQ(alien.alpha, 1.0f);
  AlienBehaviourStep(alien);
  EXPECT_EQ(alien.alpha, 1.0f);

  struct Case {
    float angle, spin, after;
  };
  // Passing an end snaps to the other end and drops the remainder: 359.5 + 1 gives 0, not 0.5, and
  // 0.5 - 1 gives 360. The value 360 itself is legal, and turning back from it by 2 gives 358.
  const Case turns[] = {{10, 2, 12}, {359.5f, 1, 0}, {0.5f, -1, 360}, {360, -2, 358}};
  for (const Case &c : turns) {
    alien.angle = c.angle;
    alien.spin = c.spin;
    AlienBehaviourStep(alien);
    EXPECT_EQ(alien.angle, c.after) << c.angle << " + " << c.spin;
  }
}

// The alien's centre is compared with heroX itself, not with the ship's centre 15 further on: at
// 138.5 the two are equal and x gets no pull, while y gains 0.01. From rest, 75 such pulls reach
// the limit of 0.75.
TEST_F(AliensTest, ChaserPullsTowardTheShipWithASpeedLimit) {
  NeverFire();
  // 77 by 74: centre (x + 38.5, y + 37).
  Alien &alien = PlaceAlien(0, 100, 200);
  GameState.heroX = 138.5f;  // level with the centre on x
  GameState.heroY = 400.0f;
  alien.vx = 0.3f;
  AlienBehaviourStep(alien);
  EXPECT_EQ(alien.vx, 0.3f) << "level on x keeps the speed on x";
  EXPECT_FLOAT_EQ(alien.vy, 0.01f);
  EXPECT_FLOAT_EQ(alien.x, 100.3f);

  Alien &rest = PlaceAlien(0, 300, 100);
  GameState.heroX = 0.0f;
  GameState.heroY = 0.0f;
  for (int step = 0; step < 74; step++) AlienBehaviourStep(rest);
  EXPECT_GT(rest.vx, -0.75f);
  AlienBehaviourStep(rest);
  EXPECT_NEAR(rest.vx, -0.75f, 1e-5f) << "about top speed after 75 pulls";
  for (int step = 0; step < 100; step++) AlienBehaviourStep(rest);
  EXPECT_EQ(rest.vx, -0.75f);
  EXPECT_EQ(rest.vy, -0.75f);
}

TEST_F(AliensTest, DrifterBouncesAtTheBorders) {
  NeverFire();
  struct Case {
    float x, y, vx, vy;
  };
  // Near each border, heading out.
  const Case cases[] = {{-9.0f, 200, -0.5f, 0.5f},
                        {490 - 77 - 1, 200, 0.5f, -0.5f},
                        {200, -9.0f, 0.5f, -0.5f},
                        {200, 490 - 78 - 1, -0.5f, 0.5f}};
  for (const Case &c : cases) {
    Alien &alien = PlaceAlien(1, c.x, c.y);
    alien.vx = c.vx;
    alien.vy = c.vy;
    float minX = alien.x, maxX = alien.x, minY = alien.y, maxY = alien.y;
    for (int step = 0; step < 2000; step++) {
      AlienBehaviourStep(alien);
      minX = std::fmin(minX, alien.x);
      maxX = std::fmax(maxX, alien.x);
      minY = std::fmin(minY, alien.y);
      maxY = std::fmax(maxY, alien.y);
      ASSERT_EQ(std::fabs(alien.vx), 0.5f);
      ASSERT_EQ(std::fabs(alien.vy), 0.5f);
    }
    // The half pixel allowed beyond the border is one step: the position is tested before the
    // move, so a drifter at -10 still goes on to -10.5.
    EXPECT_GE(minX, -10.5f);
    EXPECT_LE(maxX, 490 - 77 + 0.5f);
    EXPECT_GE(minY, -10.5f);
    EXPECT_LE(maxY, 490 - 78 + 0.5f);
    alien.active = 0;
  }

  // On a border it goes on; just past it the velocity flips before the move.
  struct Turn {
    float x, vx, vxAfter, xAfter;
  };
  const Turn turns[] = {{-10.0f, -0.5f, -0.5f, -10.5f},
                        {-10.5f, -0.5f, 0.5f, -10.0f},
                        {413.0f, 0.5f, 0.5f, 413.5f},
                        {413.5f, 0.5f, -0.5f, 413.0f}};
  for (const Turn &t : turns) {
    Alien &alien = PlaceAlien(1, t.x, 200);
    alien.vx = t.vx;
    alien.vy = 0.5f;
    AlienBehaviourStep(alien);
    EXPECT_EQ(alien.vx, t.vxAfter) << "from " << t.x;
    EXPECT_EQ(alien.x, t.xAfter) << "from " << t.x;
    alien.active = 0;
  }
}

// The timer runs a cycle of 120 steps: a destination is chosen as it wraps to 0, the glide covers
// a hundredth of the way per step, and the rest of the cycle is spent still. A placed alien has no
// velocity yet, so its first cycle passes without movement.
TEST_F(AliensTest, DasherRestsThenGlidesOneHundredStepsAndRestsTwenty) {
  NeverFire();
  Alien &alien = PlaceAlien(2, 100, 100);
  GameState.heroX = 300;
  GameState.heroY = 50;
  // The first cycle is all rest.
  for (int step = 0; step < 119; step++) AlienBehaviourStep(alien);
  EXPECT_EQ(alien.x, 100.0f);
  EXPECT_EQ(alien.timer, 119.0f);

  AlienBehaviourStep(alien);  // the 120th step chooses a destination
  EXPECT_EQ(alien.timer, 0.0f);
  const float targetX = alien.targetX, targetY = alien.targetY;
  EXPECT_EQ(alien.vx, (targetX - 100.0f) / 100.0f);
  EXPECT_EQ(alien.vy, (targetY - 100.0f) / 100.0f);

  for (int step = 0; step < 100; step++) AlienBehaviourStep(alien);
  EXPECT_NEAR(alien.x, targetX, 0.01f);
  EXPECT_NEAR(alien.y, targetY, 0.01f);
  EXPECT_EQ(alien.vx, 0.0f);
  const float restX = alien.x;
  for (int step = 0; step < 19; step++) AlienBehaviourStep(alien);
  EXPECT_EQ(alien.x, restX) << "rests until the next choice";
}

// A destination may take the ship's position on one axis and a random one on the other. The floors
// for 800 choices are loose: over half must go to the ship, and each other mix must come up more
// than 40 times.
TEST_F(AliensTest, DasherMostlyDashesAtTheShip) {
  NeverFire();
  GameState.heroX = 333;
  GameState.heroY = 77;
  int atShip = 0, shipX = 0, shipY = 0, elsewhere = 0;
  Alien &alien = PlaceAlien(2, 100, 100);
  for (int cycle = 0; cycle < 800; cycle++) {
    // At 119 the next step wraps the timer, so each call makes one choice.
    alien.timer = 119.0f;
    AlienBehaviourStep(alien);
    const bool onX = alien.targetX == 333, onY = alien.targetY == 77;
    if (onX && onY) {
      atShip++;
    } else if (onX) {
      shipX++;
    } else if (onY) {
      shipY++;
    } else {
      elsewhere++;
      EXPECT_GE(alien.targetX, 40);
      EXPECT_LE(alien.targetX, 439);
    }
  }
  EXPECT_GT(atShip, 400);
  EXPECT_GT(shipX, 40);
  EXPECT_GT(shipY, 40);
  EXPECT_GT(elsewhere, 40);
}

// The seed whose first draws pick the axis and a non-zero hop length.
static uint32_t SeedForHop(bool inX, int period) {
  // The first number's parity picks the axis, even for x, and the second modulo the period is the
  // length in pixels. Lengths 0 to 5 are passed over, as a hop of 0 would not show its direction.
  // The search has no upper bound: it ends when a seed fits.
  for (uint32_t seed = 1;; seed++) {
    Draws d(seed);
    const int axis = d.Next(), length = d.Next();
    if ((axis % 2 == 0) == inX && length % period > 5) return seed;
  }
}

// Level with the ship counts as the positive direction. With period 30 and a length of 12, a hop
// from 200 aims at 212 with a speed of 12 / 30 = 0.4, and the other axis gets no speed.
TEST_F(AliensTest, HoppersHopTowardTheShip) {
  NeverFire();
  struct Case {
    int kind, period;
    bool inX;
    float heroX, heroY;
    float sign;  // of the hop
  };
  const Case cases[] = {
      {3, 30, true, 200, 0, 1},    // level on x: hops in +x
      {3, 30, true, 100, 0, -1},   // ship to the left
      {3, 30, false, 0, 200, 1},   // level on y
      {4, 50, false, 0, 150, -1},  // ship above
      {4, 50, true, 300, 0, 1},
  };
  for (const Case &c : cases) {
    Alien &alien = PlaceAlien(c.kind, 200, 200);
    alien.timer = c.period - 1;
    GameState.heroX = c.heroX;
    GameState.heroY = c.heroY;
    const uint32_t seed = SeedForHop(c.inX, c.period);
    Draws d(seed);
    d.Next();
    const float length = d.Next() % c.period;
    // Reseeded right before the step, so that the game draws the same two numbers as d did.
    SeedRandom(seed);
    AlienBehaviourStep(alien);
    EXPECT_EQ(alien.timer, 0.0f);
    const float expectedTarget = 200 + c.sign * length;
    if (c.inX) {
      EXPECT_EQ(alien.targetX, expectedTarget) << "kind " << c.kind;
      EXPECT_EQ(alien.vx, c.sign * length / c.period);
      EXPECT_EQ(alien.vy, 0.0f);
    } else {
      EXPECT_EQ(alien.targetY, expectedTarget) << "kind " << c.kind;
      EXPECT_EQ(alien.vy, c.sign * length / c.period);
      EXPECT_EQ(alien.vx, 0.0f);
    }
    // Moves on the step of the new hop too, and arrives after the period.
    for (int step = 1; step < c.period; step++) AlienBehaviourStep(alien);
    EXPECT_NEAR(c.inX ? alien.x : alien.y, expectedTarget, 0.01f) << "kind " << c.kind;
    alien.active = 0;
  }
}

// This kind makes no draw for an axis: the first two numbers are the lengths on x and then y.
TEST_F(AliensTest, TwoAxisHopperHopsOnBothAxes) {
  NeverFire();
  Alien &alien = PlaceAlien(5, 200, 200);
  alien.timer = 49;
  GameState.heroX = 100;  // left
  GameState.heroY = 300;  // below
  Draws d(RandomState());
  const int lengthX = d.Next() % 50, lengthY = d.Next() % 50;
  AlienBehaviourStep(alien);
  EXPECT_EQ(alien.targetX, 200 - lengthX);
  EXPECT_EQ(alien.targetY, 200 + lengthY);
  EXPECT_EQ(alien.vx, -lengthX / 50.0f);
  EXPECT_EQ(alien.vy, lengthY / 50.0f);
}

// A placed hopper has no hop left over from a spawn, so its first period is a rest. 3000 steps
// hold 100 periods of 30 or 60 of 50, and its corner must stay within 0 to 450 on both axes.
TEST_F(AliensTest, LaterHopsStayInsideTheField) {
  NeverFire();
  // A ship in a corner pulls hoppers against the borders for a long time.
  // (The first hop, set up at spawn, may leave the field: see the spawn
  // tests.)
  const float corners[][2] = {{448, 448}, {0, 0}};
  for (int kind = 3; kind <= 5; kind++) {
    for (const auto &corner : corners) {
      GameState.heroX = corner[0];
      GameState.heroY = corner[1];
      Alien &alien = PlaceAlien(kind, 420, 30);
      for (int step = 0; step < 3000; step++) {
        AlienBehaviourStep(alien);
        // Up to the float rounding of thirty or fifty equal steps.
        ASSERT_GE(alien.x, -0.01f) << "kind " << kind;
        ASSERT_LE(alien.x, 450.01f) << "kind " << kind;
        ASSERT_GE(alien.y, -0.01f) << "kind " << kind;
        ASSERT_LE(alien.y, 450.01f) << "kind " << kind;
      }
      EXPECT_NEAR(alien.x, corner[0] > 0 ? 450 : 0, 30) << "kind " << kind;
      alien.active = 0;
    }
  }
}

// The angle is not folded into 0..360: straight down is 540, the same turn as 180. The fractions
// match pi / 2 turned into degrees with 3.14: 1.5708 * 180 / 3.14 = 90.046, and 180 + 90.046 =
// 270.046.
TEST_F(AliensTest, SwooperPointsAlongItsFlight) {
  NeverFire();
  struct Case {
    DPoint start, control, end;
    float t;
    float expectedAngle;
  };
  const Case cases[] = {
      {{100, 100}, {100, 100}, {100, 100}, 0.3f, 449.954f},  // no motion
      {{100, 100}, {150, 100}, {200, 100}, 0.5f, 270.045f},  // straight right
      {{100, 100}, {100, 150}, {100, 200}, 0.5f, 540.0f},    // straight down
  };
  for (const Case &c : cases) {
    Alien &alien = PlaceAlien(6, 0, 0);
    alien.curveStart = c.start;
    alien.curveControl = c.control;
    alien.curveEnd = c.end;
    // The alien is put where the previous step would have left it, since its heading comes from
    // the way it moves in this step.
    const DPoint before = BezierPoint(c.t - 0.005f, c.start, c.control, c.end);
    alien.x = static_cast<float>(before.x);
    alien.y = static_cast<float>(before.y);
    alien.timer = c.t;
    AlienBehaviourStep(alien);
    EXPECT_NEAR(alien.angle, c.expectedAngle, 0.002f);
    const DPoint at = BezierPoint(c.t, c.start, c.control, c.end);
    EXPECT_EQ(alien.x, static_cast<float>(at.x));
    EXPECT_EQ(alien.y, static_cast<float>(at.y));
    EXPECT_FLOAT_EQ(alien.timer, c.t + 0.005f);
    alien.active = 0;
  }
}

// At 0.998 one more step of 0.005 passes 1 and ends the leg. The new one starts where the alien is
// now, and the saved random state lets the test repeat the draws in the game's order.
TEST_F(AliensTest, CurveFliersBeginNewLegs) {
  NeverFire();
  GameState.heroX = 250;
  GameState.heroY = 260;

  // A swooper ends its leg near the ship after bending through a corner.
  Alien &swooper = PlaceAlien(7, 100, 100);
  swooper.timer = 0.998f;
  swooper.curveEnd = {300, 300};
  const uint32_t state = RandomState();
  AlienBehaviourStep(swooper);
  Draws d(state);
  const DPoint corners[4] = {{0, 0}, {450, 0}, {450, 450}, {0, 450}};
  const DPoint corner = corners[d.Next() % 4];
  const int endX = d.Next() % 40 - 20, endY = d.Next() % 40 - 20;
  EXPECT_FLOAT_EQ(swooper.timer, 0.005f);
  EXPECT_EQ(swooper.curveStart.x, swooper.x);
  EXPECT_EQ(swooper.curveStart.y, swooper.y);
  EXPECT_EQ(swooper.curveControl.x, corner.x);
  EXPECT_EQ(swooper.curveControl.y, corner.y);
  EXPECT_EQ(swooper.curveEnd.x, 250 + endX);
  EXPECT_EQ(swooper.curveEnd.y, 260 + endY);

  // A wanderer bends toward the ship and ends at a random point.
  Alien &wanderer = PlaceAlien(10, 100, 100);
  wanderer.timer = 0.998f;
  const uint32_t state2 = RandomState();
  AlienBehaviourStep(wanderer);
  Draws w(state2);
  // Here the end is drawn before the control point, the other way round from the swooper. The
  // end's coordinates run from 40 to 439, the control point's offsets from -20 to 19.
  const int ex = w.Next() % 400 + 40, ey = w.Next() % 400 + 40;
  const int cx = w.Next() % 40 - 20, cy = w.Next() % 40 - 20;
  EXPECT_EQ(wanderer.timer, 0.0f);
  EXPECT_EQ(wanderer.curveStart.x, wanderer.x);
  EXPECT_EQ(wanderer.curveEnd.x, ex);
  EXPECT_EQ(wanderer.curveEnd.y, ey);
  EXPECT_EQ(wanderer.curveControl.x, 250 + cx);
  EXPECT_EQ(wanderer.curveControl.y, 260 + cy);
}

// From 0.005, 199 steps of 0.005 reach 1 and the 200th starts a new leg; from 0 it takes one step
// more.
TEST_F(AliensTest, CurveLegsLastTwoHundredSteps) {
  NeverFire();
  struct Case {
    int kind;
    float startTimer;
  };
  // Swoopers restart at 0.005, wanderers at 0.
  for (const Case &c : {Case{6, 0.005f}, Case{9, 0.0f}}) {
    Alien &alien = PlaceAlien(c.kind, 100, 100);
    alien.timer = c.startTimer;
    int steps = 0;
    // The body runs first because the timer already equals its start value. The cap of 1000 ends
    // the loop if that value does not come back.
    do {
      AlienBehaviourStep(alien);
      steps++;
    } while (alien.timer != c.startTimer && steps < 1000);
    EXPECT_EQ(steps, c.kind == 6 ? 200 : 201) << "kind " << c.kind;
    alien.active = 0;
  }
}

// With odds 1 each step fires. With odds 3 about 1000 of 3000 steps do, with a standard deviation
// near 26, so the bounds of 850 and 1150 leave chance almost no room to fail the test.
TEST_F(AliensTest, FireCheckEveryStep) {
  GameState.fireOdds = 1;
  Alien &alien = PlaceAlien(1, 100, 100);
  for (int step = 1; step <= 5; step++) {
    AlienBehaviourStep(alien);
    EXPECT_EQ(LiveAlienShots(), step);
  }

  std::memset(AlienShotPool, 0, sizeof AlienShotPool);
  GameState.fireOdds = 3;
  int fired = 0;
  for (int step = 0; step < 3000; step++) {
    const int before = LiveAlienShots();
    AlienBehaviourStep(alien);
    fired += LiveAlienShots() > before;
    // Emptied each step, since a full pool would swallow shots and lower the count.
    std::memset(AlienShotPool, 0, sizeof AlienShotPool);
  }
  EXPECT_GT(fired, 850);
  EXPECT_LT(fired, 1150);
}

// Whatever the table holds, a spawned alien of every kind gets its kind's
// sprite and looks and leaves its spawn point once arrived.
TEST_F(AliensTest, EveryKindSpawnsWithItsLooksAndMoves) {
  GameState.wave = kWaveKindRows + 1;  // any kind may be drawn
  GameState.fireOdds = 1 << 30;
  for (int kind = 0; kind < kAlienKindCount; kind++) {
    SCOPED_TRACE(kind);
    // This alien lives outside the pool and is spawned over and over until the wanted kind comes
    // up, so each kind must be reachable at this wave or the loop does not end.
    Alien alien{};
    do {
      AlienSpawn(alien);
    } while (alien.kind != kind);
    const AlienKind &row = kAlienKinds[kind];
    EXPECT_EQ(alien.srcX1, Sprite(row.sprite).x1);
    EXPECT_EQ(alien.srcY2, Sprite(row.sprite).y2);
    EXPECT_EQ(alien.energy, row.energy);
    EXPECT_EQ(alien.points, row.points);
    alien.arrivalProgress = 1.0f;
    const float x = alien.x, y = alien.y;
    // The farthest distance is kept, not the last, because a kind may come back near its start.
    // 300 steps outlast a dasher's first rest of 120.
    float farthest = 0;
    for (int step = 0; step < 300; step++) {
      AlienBehaviourStep(alien);
      farthest = std::fmax(farthest, std::fabs(alien.x - x) + std::fabs(alien.y - y));
    }
    EXPECT_GT(farthest, 5.0f) << "it never moved";
  }
}
