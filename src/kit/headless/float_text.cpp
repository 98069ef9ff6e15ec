// Shortest round-trip text of a float. Digits: the fewest significant digits
// whose nearest decimal reads back as the same float (and, at a power of two,
// where the gap below is half the gap above, the neighbours of that decimal,
// the nearer first); then the fixed or the scientific layout, whichever is
// shorter. Among texts of one length the nearest to the value is taken, so a
// whole number in fixed layout shows its exact digits.
#include "kit/internal/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Significant digits (no leading or trailing zeros) and the decimal exponent
// of the first: value = 0.d1d2d3... x 10^(exponent + 1).
struct Decimal {
  char digits[12];
  int count;
  int exponent;
};

// The P-digit decimal nearest to `value` (P = precision), as printf rounds it.
void Nearest(float value, int precision, Decimal *d) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", precision - 1, (double)value);
  // text: d[.ddd]e±XX
  d->count = 0;
  const char *p = text;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d->digits[d->count++] = *p;
  d->exponent = std::atoi(p + 1);
}

// The decimal moved by one unit in its last digit (step +1 or -1); false when
// it would lose a digit (a carry out of the first or a borrow below 1).
bool Step(const Decimal &from, int step, Decimal *to) {
  *to = from;
  int i = to->count - 1;
  if (step > 0) {
    while (i >= 0 && to->digits[i] == '9') to->digits[i--] = '0';
    if (i < 0) return false;
    to->digits[i]++;
  } else {
    while (i >= 0 && to->digits[i] == '0') to->digits[i--] = '9';
    if (i < 0) return false;
    to->digits[i]--;
    if (to->digits[0] == '0') return false;
  }
  return true;
}

// d.ddde±X, for the C library to read.
void Text(const Decimal &d, char *text, int size) {
  int n = 0;
  text[n++] = d.digits[0];
  text[n++] = '.';
  for (int i = 1; i < d.count; ++i) text[n++] = d.digits[i];
  std::snprintf(text + n, size - n, "e%d", d.exponent);
}

double Value(const Decimal &d) {
  char text[40];
  Text(d, text, sizeof text);
  return std::strtod(text, nullptr);
}

bool ReadsBack(const Decimal &d, float value) {
  char text[40];
  Text(d, text, sizeof text);
  return std::strtof(text, nullptr) == value;
}

void Shortest(float magnitude, Decimal *out) {
  // Whole numbers below 2^24 are exact, and no shorter decimal is as near:
  // their digits are the answer.
  if (magnitude < 16777216.0f && magnitude == (float)(int32_t)magnitude) {
    char text[12];
    const int length = std::snprintf(text, sizeof text, "%d", (int)magnitude);
    std::memcpy(out->digits, text, length);
    out->count = length;
    out->exponent = length - 1;
    while (out->count > 1 && out->digits[out->count - 1] == '0') out->count--;
    return;
  }
  for (int precision = 1; precision <= 9; ++precision) {
    Decimal nearest{};
    Nearest(magnitude, precision, &nearest);
    if (ReadsBack(nearest, magnitude)) {
      *out = nearest;
      break;
    }
    Decimal up, down;
    const bool hasUp = Step(nearest, 1, &up) && ReadsBack(up, magnitude);
    const bool hasDown = Step(nearest, -1, &down) && ReadsBack(down, magnitude);
    if (hasUp && hasDown) {
      const double v = magnitude;
      *out = std::fabs(Value(up) - v) < std::fabs(Value(down) - v) ? up : down;
      break;
    }
    if (hasUp || hasDown) {
      *out = hasUp ? up : down;
      break;
    }
    if (precision == 9) *out = nearest;  // nine digits always read back
  }
  while (out->count > 1 && out->digits[out->count - 1] == '0') out->count--;
}

}  // namespace

int ShortestFloatText(char *out, float value) {
  int n = 0;
  if (std::signbit(value)) out[n++] = '-';
  const float magnitude = std::fabs(value);
  if (magnitude == 0.0f) {
    out[n++] = '0';
    return n;
  }
  Decimal d;
  Shortest(magnitude, &d);

  char fixed[64], scientific[32];  // fixed: up to 39 whole places
  int f = 0, s = 0;
  if (d.exponent >= d.count - 1) {
    // A whole number: its places past the shortest digits are as long as
    // zeros, and the exact value is the nearest text of that length.
    f = std::snprintf(fixed, sizeof fixed, "%.0f", (double)magnitude);
  } else if (d.exponent >= 0) {
    for (int i = 0; i < d.count; ++i) {
      fixed[f++] = d.digits[i];
      if (i == d.exponent) fixed[f++] = '.';
    }
  } else {
    fixed[f++] = '0';
    fixed[f++] = '.';
    for (int i = -1; i > d.exponent; --i) fixed[f++] = '0';
    for (int i = 0; i < d.count; ++i) fixed[f++] = d.digits[i];
  }
  scientific[s++] = d.digits[0];
  if (d.count > 1) {
    scientific[s++] = '.';
    for (int i = 1; i < d.count; ++i) scientific[s++] = d.digits[i];
  }
  s += std::snprintf(scientific + s, sizeof scientific - s, "e%c%02d", d.exponent < 0 ? '-' : '+',
                     std::abs(d.exponent));

  if (f <= s) {
    std::memcpy(out + n, fixed, f);
    return n + f;
  }
  std::memcpy(out + n, scientific, s);
  return n + s;
}

#if !defined(__GLIBCXX__)
namespace {

// A trace repeats the same few thousand numbers frame after frame (the
// pictures' rectangles, sprites standing still), and finding the digits
// takes a few printf and strtof rounds: the last text of each slot is kept.
struct CachedText {
  uint32_t bits;
  uint8_t length;  // 0 for an empty slot
  char text[15];
};
constexpr int kCacheSlots = 1 << 13;
CachedText cache[kCacheSlots];

}  // namespace
#endif

int FloatText(char *out, float value) {
#if defined(__GLIBCXX__)
  // The library's own where it has one.
  return int(std::to_chars(out, out + 32, value).ptr - out);
#else
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  CachedText &slot = cache[(bits ^ (bits >> 13) ^ (bits >> 23)) & (kCacheSlots - 1)];
  if (slot.length == 0 || slot.bits != bits) {
    char text[32];
    const int length = ShortestFloatText(text, value);
    if (length > (int)sizeof slot.text) {
      std::memcpy(out, text, length);
      return length;
    }
    slot.bits = bits;
    slot.length = (uint8_t)length;
    std::memcpy(slot.text, text, length);
  }
  std::memcpy(out, slot.text, slot.length);
  return slot.length;
#endif
}
