// sinf and cosf for the browser build, computed as the desktop's C library
// (glibc) computes them: in double precision, the argument reduced by the
// nearest multiple of pi/2 and a short polynomial per quadrant, rounded to
// float once. The browser's C library (musl) rounds the last bit differently
// for about one argument in a hundred, and the game's pictures (the menu's
// ripple, the backdrop's lattice, particles) would then sit a float's width
// apart from the desktop's, frame after frame. Linked ahead of the C
// library in the browser build, these are the ones the game calls there; the
// tests hold them against the desktop's library over the game's range.
//
// The desktop's library picks its FMA variant on every x86-64 processor of
// the last decade, where each multiply-add is rounded once: so do these.
// WebAssembly has no fused multiply-add, and the C library's software one
// takes both operands apart into integers on every call; Fma below gets the
// same once-rounded result from eleven plain double operations, and is only
// needed when a plain product and sum leave the float result in doubt.
//
// Arguments from 120 on (the game never turns that far) are reduced with the
// full 4/pi table, as the desktop's library does.
#include "kit/internal/float_trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

struct SinCosTable {
  double sign[4];        // sign of the reduced argument by quadrant
  double halfPiInverse;  // 2/pi scaled by 2^24, for the rounding trick
  double halfPi;
  double c0, c1, c2, c3, c4;  // cosine polynomial
  double s1, s2, s3;          // sine polynomial
};

// The second table gives -cos, so quadrants 2 and 3 need no negation.
const SinCosTable kTables[2] = {
    {{1.0, -1.0, -1.0, 1.0},
     0x1.45F306DC9C883p+23,
     0x1.921FB54442D18p0,
     0x1p0,
     -0x1.ffffffd0c621cp-2,
     0x1.55553e1068f19p-5,
     -0x1.6c087e89a359dp-10,
     0x1.99343027bf8c3p-16,
     -0x1.555545995a603p-3,
     0x1.1107605230bc4p-7,
     -0x1.994eb3774cf24p-13},
    {{1.0, -1.0, -1.0, 1.0},
     0x1.45F306DC9C883p+23,
     0x1.921FB54442D18p0,
     -0x1p0,
     0x1.ffffffd0c621cp-2,
     -0x1.55553e1068f19p-5,
     0x1.6c087e89a359dp-10,
     -0x1.99343027bf8c3p-16,
     -0x1.555545995a603p-3,
     0x1.1107605230bc4p-7,
     -0x1.994eb3774cf24p-13},
};

// 4/pi to 192 bits, eight new bits an entry.
const uint32_t kInversePiOver4[24] = {
    0xa2,       0xa2f9,     0xa2f983,   0xa2f9836e, 0xf9836e4e, 0x836e4e44, 0x6e4e4415, 0x4e441529,
    0x441529fc, 0x1529fc27, 0x29fc2757, 0xfc2757d1, 0x2757d1f5, 0x57d1f534, 0xd1f534dd, 0xf534ddc0,
    0x34ddc0db, 0xddc0db62, 0xc0db6295, 0xdb629599, 0x6295993c, 0x95993c43, 0x993c4390, 0x3c439041,
};

// a * b + c rounded once, as a fused multiply-add rounds it. Dekker's split
// gives the product exactly as hi + lo, Knuth's two-sum adds c to hi
// exactly, and the two low parts are added rounded to odd (an inexact sum
// takes the neighbour whose last bit is 1), which keeps the final rounding
// to nearest from rounding twice (Boldo and Melquiond, "Emulation of FMA and
// correctly rounded sums: proved algorithms using rounding to odd", 2008).
// Exact while nothing overflows and the product stays above 2^-960: here
// every operand lies within 2^-450 and 2^8.
double Fma(double a, double b, double c) {
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ta = kSplit * a, tb = kSplit * b;
  const double aHigh = ta - (ta - a), aLow = a - aHigh;
  const double bHigh = tb - (tb - b), bLow = b - bHigh;
  const double product = a * b;
  const double productLow = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
  const double sum = c + product;
  const double sumPart = sum - c;
  const double sumLow = (c - (sum - sumPart)) + (product - sumPart);
  double low = sumLow + productLow;
  const double lowPart = low - sumLow;
  const double lowError = (sumLow - (low - lowPart)) + (productLow - lowPart);
  if (lowError != 0.0) {
    uint64_t bits;
    std::memcpy(&bits, &low, 8);
    if ((bits & 1) == 0) {
      if ((lowError > 0.0) == (low > 0.0)) {
        bits++;
      } else {
        bits--;
      }
      std::memcpy(&low, &bits, 8);
    }
  }
  return sum + low;
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Exponent and top of the mantissa of |x|: cheap range tests.
uint32_t Top12(float x) { return (Bits(x) >> 20) & 0x7ff; }

// The polynomial with each multiply-add rounded once (`Fma`), as the
// desktop's library evaluates it, or with the product and the sum each
// rounded (`MulThenAdd`): for |x| up to pi/4 that parts from the
// once-rounded value by less than 10 units of 2^-53 of the result (each step
// adds at most two such roundings, and every partial sum here is a sine or
// cosine term no bigger than the result).
template <double (*MulAdd)(double, double, double)>
double PolySteps(double x, double x2, const SinCosTable *p, int n) {
  if ((n & 1) == 0) {
    const double x3 = x * x2;
    const double s1 = MulAdd(x2, p->s3, p->s2);
    const double x7 = x3 * x2;
    const double s = MulAdd(x3, p->s1, x);
    return MulAdd(x7, s1, s);
  }
  const double x4 = x2 * x2;
  const double c2 = MulAdd(x2, p->c4, p->c3);
  const double c1 = MulAdd(x2, p->c1, p->c0);
  const double x6 = x4 * x2;
  const double c = MulAdd(x4, p->c2, c1);
  return MulAdd(x6, c2, c);
}

double MulThenAdd(double a, double b, double c) { return a * b + c; }

// The sine (n even) or cosine (n odd) polynomial rounded to float. The
// float result only depends on which float the double lands nearest, so the
// cheap evaluation decides it unless the once-rounded value could lie on the
// other side of a halfway point between two floats: within 2^-44 of the
// result, far more than the two can part (one call in 650,000 over every
// float argument).
float Poly(double x, double x2, const SinCosTable *p, int n) {
  const double quick = PolySteps<MulThenAdd>(x, x2, p, n);
  const double margin = quick * 0x1p-44;
  if (margin != 0.0 && (float)(quick - margin) == (float)(quick + margin)) return (float)quick;
  return (float)PolySteps<Fma>(x, x2, p, n);
}

// x minus the nearest multiple n of pi/2, for |x| below 120, rounded once
// as the library's fma(-n, pi/2, x) rounds it. pi/2 is split into a part
// of 45 bits, whose product with n (at most 76, 7 bits) is exact and lies
// within a factor of two of x, so the difference is exact too, and a part
// of 5 bits, whose product with n is exact: the last subtraction is the only
// rounding.
double ReduceFast(double x, const SinCosTable *p, int *n) {
  constexpr double kHalfPiHigh = 0x1.921FB54442D00p0, kHalfPiLow = 0x1.8p-48;
  static_assert(kHalfPiHigh + kHalfPiLow == 0x1.921FB54442D18p0, "the two parts make pi/2");
  const double r = x * p->halfPiInverse;
  *n = ((int32_t)r + 0x800000) >> 24;
  return (x - *n * kHalfPiHigh) - *n * kHalfPiLow;
}

// The same for any finite |x|, from the float's bits.
double ReduceLarge(uint32_t bits, int *np) {
  const uint32_t *table = &kInversePiOver4[(bits >> 26) & 15];
  const int shift = (bits >> 23) & 7;
  uint64_t n, res0, res1, res2;
  bits = (bits & 0xffffff) | 0x800000;
  bits <<= shift;
  res0 = (uint64_t)bits * table[0];
  res1 = (uint64_t)bits * table[4];
  res2 = (uint64_t)bits * table[8];
  res0 = (res2 >> 32) | (res0 << 32);
  res0 += res1;
  n = (res0 + (1ULL << 61)) >> 62;
  res0 -= n << 62;
  const double x = (int64_t)res0;
  *np = (int)n;
  return x * 0x1.921FB54442D18p-62;
}

// sin(y) and cos(y) from one reduction: cos is sin a quarter turn on, so
// the two differ only in the polynomial's quadrant and near zero.
void SinCos(float y, float *sine, float *cosine) {
  double x = y;
  const SinCosTable *p = &kTables[0];
  int n;
  if (Top12(y) < Top12(0x1.921FB6p-1f)) {
    if (Top12(y) < Top12(0x1p-12f)) {
      *sine = y, *cosine = 1.0f;
      return;
    }
    *sine = Poly(x, x * x, p, 0), *cosine = Poly(x, x * x, p, 1);
    return;
  }
  if (Top12(y) < Top12(120.0f)) {
    x = ReduceFast(x, p, &n);
    const double s = p->sign[n & 3];
    if (n & 2) p = &kTables[1];
    *sine = Poly(x * s, x * x, p, n), *cosine = Poly(x * s, x * x, p, n ^ 1);
    return;
  }
  if (Top12(y) < Top12(INFINITY)) {
    const uint32_t bits = Bits(y);
    const int sign = bits >> 31;
    x = ReduceLarge(bits, &n);
    const double s = p->sign[(n + sign) & 3];
    if ((n + sign) & 2) p = &kTables[1];
    *sine = Poly(x * s, x * x, p, n), *cosine = Poly(x * s, x * x, p, n ^ 1);
    return;
  }
  *sine = *cosine = (y - y) / (y - y);
}

}  // namespace

void KitSinCosf(float y, float *sine, float *cosine) { SinCos(y, sine, cosine); }

double KitFma(double a, double b, double c) { return Fma(a, b, c); }

float KitSinf(float y) {
  float sine, cosine;
  SinCos(y, &sine, &cosine);
  return sine;
}

float KitCosf(float y) {
  float sine, cosine;
  SinCos(y, &sine, &cosine);
  return cosine;
}

#ifdef __EMSCRIPTEN__
// In place of the C library's, for every call the game makes. A turned
// sprite asks for the cosine and then the sine of one angle: each call
// works out both and keeps the other for a next call of the same argument
// (the browser build has one thread).
namespace {
struct LastAngle {
  uint32_t bits;
  float sine, cosine;
  bool known;
};
LastAngle lastAngle;

const LastAngle &Angle(float y) {
  if (!lastAngle.known || lastAngle.bits != Bits(y)) {
    SinCos(y, &lastAngle.sine, &lastAngle.cosine);
    lastAngle.bits = Bits(y);
    lastAngle.known = true;
  }
  return lastAngle;
}
}  // namespace

extern "C" float sinf(float y) { return Angle(y).sine; }
extern "C" float cosf(float y) { return Angle(y).cosine; }
extern "C" void sincosf(float y, float *sine, float *cosine) { SinCos(y, sine, cosine); }
#endif
