// The frame's draw list: every draw call of a frame as one record, in order.
// KGraphic (graphics_common.cpp) fills it; the SDL backend batches it into GL
// draws, the headless backend writes it to the trace. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

enum DrawOpKind : uint8_t {
  kOpRegion,  // DrawRegion: opaque, tinted
  kOpAlpha,   // DrawRegionAlpha: picture's blend mode, tinted
  kOpXform,   // DrawRegionTransformed: picture's blend mode, alpha scaled
  kOpWarp,    // DrawWarpedRegion: picture's blend mode, tinted
  kOpFill,    // FillRect: untextured, normal blending
  kOpLine,    // DrawLine: untextured one-pixel line, normal blending
  kOpGrab,    // GrabScreen: everything before it is read back into a picture
};

enum DrawBlend : uint8_t {
  kBlendOpaque,  // no blending at all
  kBlendNormal,  // source alpha over
  kBlendAdd,     // source times alpha, added
};

struct DrawOp {
  uint8_t kind;      // DrawOpKind
  uint8_t blend;     // DrawBlend
  uint8_t smooth;    // linear filtering
  uint8_t repeat;    // texture wraps outside the picture
  uint32_t texture;  // backend texture, 0 for fill, line and grab
  int texWidth;      // picture size, to turn pixels into texture coordinates
  int texHeight;
  float color[4];  // vertex colour: tint, or white times the op's alpha
  float src[8];    // source points 1..4 in picture pixels, x then y
  float dst[8];    // destination points 1..4 on screen (a line uses 1 and 2)
  // What the game passed, for the trace.
  float rect[4];  // source rectangle, or the rectangle of a fill
  float at[2];    // destination top-left
  float angle, zoom, alpha;
  float tint[4];  // current colour at the call
  char pic[16];   // base name of the picture
};

constexpr int kDrawListCapacity = 16384;

struct DrawList {
  DrawOp ops[kDrawListCapacity];
  int count;  // ops recorded since the last flush
};

extern DrawList drawList;

// Adds an op; a full list is flushed to the backend first.
DrawOp *DrawListAdd();
