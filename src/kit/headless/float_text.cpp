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

// A float is a whole number times a power of two, so its value, and the
// halfway points to its neighbours, are finite decimals: their digits, as
// Decimal gives them, worked out with 128-bit whole numbers instead of the C
// library's printf and strtof (which in the browser build do their sums in
// software 128-bit floating point). Up to 39 digits.
struct Exact {
  char digits[40];
  int count;
  int exponent;  // value = d1.d2d3... x 10^exponent
};

// m x 2^e, for m below 2^26 and e within [-43, 101], where the product fits
// in 128 bits; false outside.
bool ExactDecimal(uint32_t m, int e, Exact *out) {
  if (e < -43 || e > 101) return false;
  unsigned __int128 n = m;
  int scale = 0;
  if (e >= 0) {
    n <<= e;
  } else {
    // m x 2^e = m x 5^-e / 10^-e
    for (int i = 0; i < -e; ++i) n *= 5;
    scale = e;
  }
  constexpr uint64_t kChunk = 10000000000000000000ull;  // 10^19
  uint64_t chunks[3];
  int chunkCount = 0;
  do {
    chunks[chunkCount++] = uint64_t(n % kChunk);
    n /= kChunk;
  } while (n != 0);
  char text[64];
  int length = 0;
  for (int c = chunkCount - 1; c >= 0; --c) {
    char part[20];
    int k = 0;
    for (uint64_t v = chunks[c]; v != 0; v /= 10) part[k++] = char('0' + v % 10);
    // Inner chunks keep their leading zeros.
    if (c != chunkCount - 1)
      while (k < 19) part[k++] = '0';
    while (k > 0) text[length++] = part[--k];
  }
  std::memcpy(out->digits, text, length);
  out->count = length;
  out->exponent = length - 1 + scale;
  while (out->count > 1 && out->digits[out->count - 1] == '0') out->count--;
  return true;
}

// Sign of a - b, both with a first digit other than 0.
int CompareDecimals(const char *a, int aCount, int aExponent, const char *b, int bCount,
                    int bExponent) {
  if (aExponent != bExponent) return aExponent < bExponent ? -1 : 1;
  const int count = aCount > bCount ? aCount : bCount;
  for (int i = 0; i < count; ++i) {
    const char x = i < aCount ? a[i] : '0', y = i < bCount ? b[i] : '0';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The float, the halfway points to its neighbours, and whether its last
// bit is 0 (a decimal on a halfway point reads back as the even one).
struct Bounds {
  Exact value, low, high;
  bool even;
};

// For a normal float within about 2^-18 and 2^123 (everything a game
// traces); false for the rest, which take the C library's way.
bool ExactBounds(float magnitude, Bounds *b) {
  uint32_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = int(bits >> 23);
  if (biased < 109 || biased > 250) return false;
  const uint32_t m = (bits & 0x7fffff) | 0x800000;
  const int e = biased - 150;
  b->even = (m & 1) == 0;
  // At a power of two the gap below is half the gap above.
  const bool lowHalfGap = m == 0x800000;
  return ExactDecimal(m, e, &b->value) && ExactDecimal(2 * m + 1, e - 1, &b->high) &&
         (lowHalfGap ? ExactDecimal(4 * m - 1, e - 2, &b->low)
                     : ExactDecimal(2 * m - 1, e - 1, &b->low));
}

// The P-digit decimal nearest to the exact value, ties to the even last
// digit: what printf's %.*e writes.
void NearestExact(const Exact &x, int precision, Decimal *d) {
  d->exponent = x.exponent;
  d->count = precision;
  for (int i = 0; i < precision; ++i) d->digits[i] = i < x.count ? x.digits[i] : '0';
  if (x.count <= precision) return;
  const char next = x.digits[precision];
  // Past `next` the digits are not all zeros exactly when there are more
  // (trailing zeros are stripped).
  const bool up =
      next > '5' ||
      (next == '5' && (x.count > precision + 1 || (d->digits[precision - 1] - '0') % 2 == 1));
  if (!up) return;
  int i = precision - 1;
  while (i >= 0 && d->digits[i] == '9') d->digits[i--] = '0';
  if (i >= 0) {
    d->digits[i]++;
  } else {
    d->digits[0] = '1';
    d->exponent++;
  }
}

// strtof of the decimal is the float: strictly between the halfway points,
// or on one with the float's last bit 0.
bool ReadsBackExact(const Decimal &d, const Bounds &b) {
  const int low =
      CompareDecimals(d.digits, d.count, d.exponent, b.low.digits, b.low.count, b.low.exponent);
  const int high =
      CompareDecimals(d.digits, d.count, d.exponent, b.high.digits, b.high.count, b.high.exponent);
  if (low > 0 && high < 0) return true;
  return b.even && (low == 0 || high == 0);
}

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
  Bounds bounds;
  const bool exact = ExactBounds(magnitude, &bounds);
  auto readsBack = [&](const Decimal &d) {
    return exact ? ReadsBackExact(d, bounds) : ReadsBack(d, magnitude);
  };
  for (int precision = 1; precision <= 9; ++precision) {
    Decimal nearest{};
    if (exact) {
      NearestExact(bounds.value, precision, &nearest);
    } else {
      Nearest(magnitude, precision, &nearest);
    }
    if (readsBack(nearest)) {
      *out = nearest;
      break;
    }
    Decimal up, down;
    const bool hasUp = Step(nearest, 1, &up) && readsBack(up);
    const bool hasDown = Step(nearest, -1, &down) && readsBack(down);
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
// takes a few rounds of 128-bit sums (of printf and strtof outside the
// game's range): the last text of each slot is kept.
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
