// The shared geometry: the field's clamp, edge and random points, the
// rectangle test, the heading of a vector and the point of a curve.
#include "base/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/random.h"
#include "support/game_harness.h"

TEST(FieldGeometry, ClampKeepsToZeroAndTheLimit) {
  struct Case {
    float value, limit, expected;
  };
  const Case cases[] = {
      {-0.5f, 450, 0},     {0, 450, 0},        {225.25f, 450, 225.25f}, {450, 450, 450},
      {450.01f, 450, 450}, {449.5f, 448, 448}, {-1e9f, 448, 0},         {1e9f, 448, 448},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ClampToField(c.value, c.limit), c.expected) << c.value << " to " << c.limit;
  EXPECT_TRUE(std::isnan(ClampToField(NAN, 450)));
}

TEST(FieldGeometry, ShotsLeaveAtOnceRightAndBelowButTenPixelsOutLeftAndAbove) {
  struct Case {
    float x, y;
    bool gone;
  };
  const Case cases[] = {
      {0, 0, false},     {480, 480, false},  {480.01f, 0, true}, {0, 480.01f, true},
      {-10, -10, false}, {-10.01f, 0, true}, {0, -10.01f, true}, {-5, 479, false},
  };
  for (const Case &c : cases) EXPECT_EQ(PastFieldEdge(c.x, c.y), c.gone) << c.x << ", " << c.y;
}

TEST(FieldGeometry, RandomCoordinateIsOneDrawInsideTheField) {
  SeedRandom(777);
  Draws draws(777);
  for (int i = 0; i < 2000; i++) {
    const float v = RandomFieldCoordinate();
    ASSERT_EQ(v, static_cast<float>(draws.Next() % 400 + 40)) << "draw " << i;
    ASSERT_GE(v, 40.0f);
    ASSERT_LE(v, 439.0f);
  }
}

TEST(RectsOverlap, ClosedRectangles) {
  struct Case {
    float b[4];
    bool overlap;
  };
  // Against the rectangle (10, 10)-(20, 20).
  const Case cases[] = {
      {{12, 12, 18, 18}, true},           // inside
      {{0, 0, 30, 30}, true},             // around
      {{15, 15, 25, 25}, true},           // corner inside
      {{20, 12, 30, 18}, true},           // touches the right edge
      {{0, 12, 10, 18}, true},            // touches the left edge
      {{12, 20, 18, 30}, true},           // touches the bottom edge
      {{12, 0, 18, 10}, true},            // touches the top edge
      {{20, 20, 30, 30}, true},           // touches a corner only
      {{20.01f, 12, 30, 18}, false},      // just right
      {{0, 12, 9.99f, 18}, false},        // just left
      {{12, 20.01f, 18, 30}, false},      // just below
      {{12, 0, 18, 9.99f}, false},        // just above
      {{20.01f, 20.01f, 30, 30}, false},  // diagonally off
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RectsOverlap(10, 10, 20, 20, c.b[0], c.b[1], c.b[2], c.b[3]), c.overlap)
        << c.b[0] << "," << c.b[1] << "-" << c.b[2] << "," << c.b[3];
    // The test is symmetric in its two rectangles.
    EXPECT_EQ(RectsOverlap(c.b[0], c.b[1], c.b[2], c.b[3], 10, 10, 20, 20), c.overlap);
  }
}

TEST(HeadingAngle, RoundedConstants) {
  const float halfPi = static_cast<float>(M_PI / 2);
  struct Case {
    float dx, dy, expected;
  };
  const Case cases[] = {
      {1, 0, halfPi},
      {0, 1, 6.28f},
      {0, -1, static_cast<float>(6.28 - M_PI)},
      {-1, 0, static_cast<float>(6.28 - M_PI / 2)},
      {0, 0, static_cast<float>(6.28 - M_PI / 2)},  // d taken as 1
      {5, 0, halfPi},                               // length does not matter
      {0, 0.001f, 6.28f},
      {3, 4, static_cast<float>(std::acos(0.8))},
      {-3, 4, static_cast<float>(6.28 - std::acos(0.8))},
      {3, -4, static_cast<float>(std::acos(-0.8))},
  };
  for (const Case &c : cases) {
    EXPECT_NEAR(HeadingAngle(c.dx, c.dy), c.expected, 2e-6) << c.dx << ", " << c.dy;
  }
}

TEST(HeadingAngle, SinAndCosPointAlongTheVector) {
  // Up to the error of 6.28 against 2 pi on the left half.
  const float vectors[][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {7, -2}, {-0.5f, 9}};
  for (const auto &v : vectors) {
    const float theta = HeadingAngle(v[0], v[1]);
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    EXPECT_NEAR(std::sin(theta), v[0] / length, 0.004) << v[0] << ", " << v[1];
    EXPECT_NEAR(std::cos(theta), v[1] / length, 0.004) << v[0] << ", " << v[1];
  }
}

TEST(BezierPoint, EndsAndMiddle) {
  const DPoint start{10, 20}, control{100, -40}, end{-30, 300};
  struct Case {
    double t, x, y;
  };
  const Case cases[] = {
      {0.0, 10, 20},
      {1.0, -30, 300},
      {0.5, 0.25 * 10 + 0.5 * 100 + 0.25 * -30, 0.25 * 20 + 0.5 * -40 + 0.25 * 300},
      {0.25, 0.5625 * 10 + 0.375 * 100 + 0.0625 * -30, 0.5625 * 20 + 0.375 * -40 + 0.0625 * 300},
  };
  for (const Case &c : cases) {
    const DPoint p = BezierPoint(c.t, start, control, end);
    EXPECT_DOUBLE_EQ(p.x, c.x) << "t " << c.t;
    EXPECT_DOUBLE_EQ(p.y, c.y) << "t " << c.t;
  }
}
