// Whether a frame would show exactly what the window already shows: its draw
// list, record for record, and its fade are those of the frame presented
// last, and no picture, view or window change came in between. The SDL
// backend's flip then keeps the frame on screen instead of drawing and
// swapping it again (a paused game changes twice a second). Platform-free,
// so any backend that presents frames can use it. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include "kit/internal/draw_list.h"

// True when ops[0..count) with this fade opacity is the frame presented last
// and nothing has been forgotten since.
bool FrameRepeatsLast(const DrawOp *ops, int count, float fadeOpacity);
// The frame about to be presented, whole: the next one is compared with it.
void FrameRemember(const DrawOp *ops, int count, float fadeOpacity);
// What the window shows no longer follows from the last frame's list alone
// (a picture made, changed or freed; the window exposed, resized, switched
// to fullscreen or focused; part of a frame drawn early): the next frame is
// presented whatever it holds.
void FrameForget();
