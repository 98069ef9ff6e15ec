// The geometry the hero, the shells, the aliens and the effects share: the
// playfield's bounds, the ship's boxes, the clamps and random points of the
// field, the rectangle test, headings and curves.
#pragma once

#include <cstdint>

// The field is 480 by 480 pixels, origin top-left, the same as the window.
constexpr int32_t kFieldSize = 480;
// Shots and chips fly on until they are this far past the left or top edge;
// the drifters turn back this far past any edge.
constexpr float kFieldMargin = 10.0f;
// The largest top-left coordinate of the ship: the field less its 32 pixels.
constexpr float kShipMaxPosition = 448.0f;
// The largest top-left coordinate an alien's hop or swoop aims for.
constexpr float kAlienMaxPosition = 450.0f;

struct DPoint {
  double x, y;
};

// A stored field position, each coordinate a float, as a point of the
// doubles a curve is worked in: where a curve flier's next leg starts. The
// floats are read back through storage the optimizer must keep, so the
// point is the rounded position whatever the build: GCC 12's SLP
// vectorizer at -O3 otherwise takes the double curve point the position was
// rounded from, and a Release build would fly every curve a little apart.
inline DPoint StoredPoint(float x, float y) {
  const volatile float storedX = x;
  const volatile float storedY = y;
  return {storedX, storedY};
}

// A closed box on the field: edges that touch count as overlap.
struct FieldBox {
  float x1, y1, x2, y2;
};

// The ship's hit box, from its top-left: what shells and alien shots meet.
constexpr FieldBox kShipHitBox = {10.0f, 8.0f, 25.0f, 23.0f};
// From the ship's top-left to the point the aliens aim at and ram.
constexpr float kShipTargetOffset = 15.0f;
// From the ship's top-left to its middle, where its shots leave and the
// backdrop's light sits.
constexpr float kShipMiddleOffset = 16.0f;

inline FieldBox ShipHitBoxAt(float x, float y) {
  return {x + kShipHitBox.x1, y + kShipHitBox.y1, x + kShipHitBox.x2, y + kShipHitBox.y2};
}

// True once a shot or a chip at (x, y) has left the field for good: past the
// right or bottom edge at once, past the left or top one by the margin.
inline bool PastFieldEdge(float x, float y) {
  return x < -kFieldMargin || y < -kFieldMargin || x > kFieldSize || y > kFieldSize;
}

// Brings value into 0..limit (a NaN stays a NaN).
float ClampToField(float value, float limit);

// A random coordinate well inside the field, 40..439: one Random() draw.
float RandomFieldCoordinate();

// Closed rectangles (x1, y1)-(x2, y2): edges touching count as overlap.
bool RectsOverlap(float ax1, float ay1, float ax2, float ay2, float bx1, float by1, float bx2,
                  float by2);

// Direction of (dx, dy) in radians, with the game's rounded constants.
float HeadingAngle(float dx, float dy);

// The point at t of the quadratic Bezier curve from start through control to
// end, in doubles.
DPoint BezierPoint(double t, DPoint start, DPoint control, DPoint end);
