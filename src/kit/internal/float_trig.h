// sinf and cosf as the desktop's C library computes them, bit for bit
// (float_trig.cpp); the browser build's sinf, cosf and sincosf call these.
// Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

float KitSinf(float x);
// a * b + c rounded once, from plain double operations (no fused
// instruction), for operands of the magnitudes the two functions meet.
double KitFma(double a, double b, double c);
float KitCosf(float x);
