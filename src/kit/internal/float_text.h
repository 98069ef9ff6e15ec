// The trace's numbers: a float as the shortest text that reads back to the
// same float, fixed or scientific, whichever is shorter (fixed on a tie):
// what std::to_chars(float) writes. The browser build's C++ library has no
// float to_chars, so the kit carries its own, and the trace of either build
// is the same byte for byte. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

// Writes the text of a finite value into `out` (at least 32 characters) and
// returns its length, no terminator.
int FloatText(char *out, float value);
// The kit's own digits, used where the library has none; the tests hold it
// against std::to_chars.
int ShortestFloatText(char *out, float value);
