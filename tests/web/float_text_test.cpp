// The trace's float text of the browser build (which has no float
// std::to_chars) against the desktop's std::to_chars, character for
// character.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "kit/internal/float_text.h"

namespace {

std::string Library(float value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string Ours(float value) {
  char text[64];
  return std::string(text, ShortestFloatText(text, value));
}

}  // namespace

TEST(FloatTextTest, WritesWhatToCharsWrites) {
  const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 0.1f, 63.317177f, 63.31718f, 225.0f, 1e7f,
                         1e6f, 123456.0f, 1234567.0f, 16777216.0f, 16777217.0f, 3e10f, 1e-5f,
                         1.5e-5f, 0.0001f, 0.001234f, 1e-45f, 1.17549435e-38f, 3.4028235e38f, 6.28f,
                         57.32484f, 0x1p-10f, 0x1p24f, 0x1p100f, 0x1.fffffep127f, 2.3283064e-10f,
                         // Where the digits stop being worked out in 128-bit sums.
                         0x1.fffffep-19f, 0x1p-18f, 0x1.000002p-18f, 0x1.fffffep123f, 0x1p124f,
                         // A 5 to round at each length: 0.125 = 1.25e-1, 1.5, 2.5, 1048576.5.
                         0.125f, 1.5f, 2.5f, 1048576.5f, 0.375f};
  for (float value : cases) EXPECT_EQ(Ours(value), Library(value)) << Library(value);
}

TEST(FloatTextTest, WritesWhatToCharsWritesForAnyBits) {
  // Random floats of every exponent, and then the game's own range densely:
  // positions, angles and fractions between 0 and 1000.
  std::mt19937 random(20261221);
  int parted = 0;
  std::string first;
  auto check = [&](float value) {
    if (!std::isfinite(value)) return;
    if (Ours(value) != Library(value) && parted++ == 0) first = Library(value);
  };
  for (int i = 0; i < 300000; i++) {
    const uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, 4);
    check(value);
  }
  std::uniform_real_distribution<float> game(0.0f, 1000.0f);
  for (int i = 0; i < 300000; i++) check(game(random));
  EXPECT_EQ(parted, 0) << "first: " << first;
}
