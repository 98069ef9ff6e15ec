// The shared geometry of the field. Every function here is pure but
// RandomFieldCoordinate, which draws from the game's generator.
#include "base/geometry.h"

#include <cmath>

#include "base/random.h"

float ClampToField(float value, float limit) {
  if (value < 0.0f) return 0.0f;
  if (value > limit) return limit;
  return value;
}

float RandomFieldCoordinate() { return static_cast<float>(Random() % 400 + 40); }

bool RectsOverlap(float ax1, float ay1, float ax2, float ay2, float bx1, float by1, float bx2,
                  float by2) {
  if (ay1 > by2 || ay2 < by1 || ax1 > bx2 || ax2 < bx1) return false;
  return true;
}

DPoint BezierPoint(double t, DPoint start, DPoint control, DPoint end) {
  const double u = 1.0 - t;
  DPoint p;
  p.x = start.x * u * u + control.x * 2.0 * t * u + end.x * t * t;
  p.y = start.y * u * u + control.y * 2.0 * t * u + end.y * t * t;
  return p;
}

float HeadingAngle(float dx, float dy) {
  float d = std::sqrt(dx * dx + dy * dy);
  if (d == 0.0f) d = 1.0f;
  float q = dy / d;
  // With tiny components the float squares lose precision and d can come out
  // just short of |dy|; asin would then return NaN, and the alien would be
  // drawn at no angle and fire shots with no velocity.
  if (q > 1.0f) q = 1.0f;
  if (q < -1.0f) q = -1.0f;
  double theta = M_PI / 2.0 - std::asin(static_cast<double>(q));
  if (!(dx > 0.0f)) theta = 6.28 - theta;
  return static_cast<float>(theta);
}
