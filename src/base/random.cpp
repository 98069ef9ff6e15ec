#include "base/random.h"

static uint32_t randomState;  // s of s = s * 1103515245 + 12345, wraps at 2^32

int Random() {
  randomState = randomState * 1103515245u + 12345u;
  return static_cast<int>((randomState >> 16) & 32767u);
}

void SeedRandom(uint32_t seed) { randomState = seed; }

uint32_t RandomState() { return randomState; }
