// How many worker threads the SDL kit asks of Mesa's llvmpipe, the software
// OpenGL renderer, when the player has not set LP_NUM_THREADS: llvmpipe
// starts one a core, and every frame it wakes them all, which costs an idle
// menu more than its few pixels; the heaviest frame needs several to fit its
// 14 ms. Platform-free, so the rule can be tested; window_sdl.cpp applies it
// before the window loads OpenGL. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

// Beyond this many workers the heaviest frame gains nothing a player sees
// and the idle menu pays for every one (docs/performance.md).
constexpr int kSoftwareRendererThreads = 8;

// The workers to ask for on a machine of `cores` cores, or 0 to leave
// llvmpipe its own count (every core, where that is no more than the cap).
int SoftwareRendererThreads(int cores);
