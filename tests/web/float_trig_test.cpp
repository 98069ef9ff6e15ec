// The browser build's sinf and cosf against the desktop's C library, bit for
// bit: any argument where they part moves a picture of the game by a float's
// width in the browser and the replay traces of the two builds part too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "kit/internal/float_trig.h"

namespace {

float FromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

uint32_t ToBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Every `stride`-th float from `from` up to `to`, and its negative: the
// arguments where the library's sinf or cosf and ours differ, up to `keep`.
struct Sweep {
  long checked = 0;
  long sinParts = 0, cosParts = 0;
  float firstSin = 0, firstCos = 0;
};

Sweep Compare(float from, float to, uint32_t stride) {
  Sweep sweep;
  for (uint32_t bits = ToBits(from); bits < ToBits(to); bits += stride) {
    for (float x : {FromBits(bits), -FromBits(bits)}) {
      volatile float argument = x;  // no folding at compile time
      sweep.checked++;
      if (ToBits(KitSinf(argument)) != ToBits(std::sin((float)argument))) {
        if (sweep.sinParts++ == 0) sweep.firstSin = x;
      }
      if (ToBits(KitCosf(argument)) != ToBits(std::cos((float)argument))) {
        if (sweep.cosParts++ == 0) sweep.firstCos = x;
      }
    }
  }
  return sweep;
}

double FromBits64(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

uint64_t ToBits64(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return bits;
}

// A double of random sign and mantissa with its exponent in [low, high].
double RandomDouble(std::mt19937_64 &random, int low, int high) {
  const uint64_t mantissa = random() & ((uint64_t(1) << 52) - 1);
  const int exponent = low + int(random() % uint64_t(high - low + 1));
  const uint64_t sign = random() & 1;
  return FromBits64(sign << 63 | uint64_t(exponent + 1023) << 52 | mantissa);
}

bool LibraryUsesFma() {
#if defined(__x86_64__)
  // glibc's sinf and cosf pick their FMA variant where the processor has it;
  // ours follow that one.
  return __builtin_cpu_supports("fma");
#else
  return true;
#endif
}

}  // namespace

TEST(FloatTrigTest, MatchesTheDesktopLibraryOverTheGamesAngles) {
  if (!LibraryUsesFma()) GTEST_SKIP() << "this processor has no FMA: glibc rounds otherwise here";
  struct Range {
    float from, to;
    uint32_t stride;
  } ranges[] = {
      {0x1p-30f, 0.7f, 97},     // tiny angles and the first octant: the bare polynomials
      {0.7f, 8.0f, 5},          // the game's angles and phases, densely
      {8.0f, 120.0f, 41},       // the fast reduction's whole range
      {120.0f, 1e30f, 100003},  // the 4/pi table
  };
  for (const Range &range : ranges) {
    const Sweep sweep = Compare(range.from, range.to, range.stride);
    EXPECT_GT(sweep.checked, 1000);
    EXPECT_EQ(sweep.sinParts, 0) << "from " << range.from << ": first at " << sweep.firstSin;
    EXPECT_EQ(sweep.cosParts, 0) << "from " << range.from << ": first at " << sweep.firstCos;
  }
}

TEST(FloatTrigTest, EdgesAsTheLibraryGivesThem) {
  if (!LibraryUsesFma()) GTEST_SKIP() << "this processor has no FMA: glibc rounds otherwise here";
  const float cases[] = {0.0f,  -0.0f, 0x1p-149f,  0x1p-12f, 0x1.921FB6p-1f, 1.57f,
                         3.14f, 6.28f, 119.99999f, 120.0f,   3.4e38f};
  for (float x : cases) {
    EXPECT_EQ(ToBits(KitSinf(x)), ToBits(std::sin(x))) << x;
    EXPECT_EQ(ToBits(KitCosf(x)), ToBits(std::cos(x))) << x;
  }
  EXPECT_TRUE(std::isnan(KitSinf(INFINITY)));
  EXPECT_TRUE(std::isnan(KitCosf(-INFINITY)));
  EXPECT_TRUE(std::isnan(KitSinf(NAN)));
}

// The multiply-add without the fused instruction against the C library's
// fma (correctly rounded, in hardware or not), over the magnitudes the
// trigonometry meets and the cases where rounding twice would show: a sum
// that cancels the product, and a product a hair from half of c's last
// place, where adding the rounded product to c lands on a tie.
TEST(FloatTrigTest, MultiplyAddRoundsOnceAsTheFusedOneDoes) {
  std::mt19937_64 random(20261221);
  struct Operands {
    double a, b, c;
  };
  struct Family {
    const char *what;
    Operands (*make)(std::mt19937_64 &);
  } families[] = {
      {"any sizes",
       [](std::mt19937_64 &r) {
         return Operands{RandomDouble(r, -64, 8), RandomDouble(r, -64, 2),
                         RandomDouble(r, -130, 8)};
       }},
      {"c cancelling the product",
       [](std::mt19937_64 &r) {
         const double a = RandomDouble(r, -64, 8), b = RandomDouble(r, -64, 2);
         const double c = -(a * b);
         // Exactly minus the rounded product, or off it in its last bits.
         return Operands{a, b, r() % 2 ? c : c * (1.0 + RandomDouble(r, -52, -40))};
       }},
      {"the product a hair from half of c's last place",
       [](std::mt19937_64 &r) {
         const double c = RandomDouble(r, -60, 8);
         const int k = 27 + int(r() % 25);
         const double hair = std::ldexp(1.0, -k);
         // (1 + 2^-k)(1 - 2^-k) = 1 - 2^-2k, or (1 + 2^-k)^2 = 1 + 2^(1-k) + 2^-2k:
         // a product one double cannot hold, next to half an ulp of c.
         const double a = std::ldexp(1.0 + hair, std::ilogb(c) - 53 - int(r() % 3));
         const double b = r() % 2 ? 1.0 - hair : 1.0 + hair;
         return Operands{r() % 2 ? a : -a, b, c};
       }},
  };
  for (const Family &family : families) {
    long parts = 0;
    Operands first{};
    for (int i = 0; i < 300000; i++) {
      const Operands o = family.make(random);
      if (ToBits64(KitFma(o.a, o.b, o.c)) != ToBits64(std::fma(o.a, o.b, o.c)) && parts++ == 0) {
        first = o;
      }
    }
    EXPECT_EQ(parts, 0) << family.what << ": first at fma(" << std::hexfloat << first.a << ", "
                        << first.b << ", " << first.c << ")";
  }
}
