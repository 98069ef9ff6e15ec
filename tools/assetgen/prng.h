// The generator's own seeded random numbers (xorshift32), so that every run
// paints and plays the same. Used by the art and the synthesis.
#pragma once

#include <cstdint>

struct Prng {
  uint32_t s;
  explicit Prng(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  // 0..1
  double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }
  // -1..1
  double Signed() { return Unit() * 2 - 1; }
};
