// Pixels a frame fills that the player never sees, found so the renderer can
// leave them out without changing one pixel of what is shown:
// - the fully transparent margins of a blended picture draw (a texel of
//   alpha 0 adds nothing in normal or additive blending), from an alpha map
//   made once per picture and a box found once per picture and rectangle;
// - the part of a large draw that later opaque draws of the same list cover
//   wholly (the menu's background under the title ripple).
// Both work on draws that put each texel on one pixel (axis-aligned, at the
// picture's own size, whole coordinates), where a smaller quad samples
// exactly what the larger one did. The draw list itself never changes.
// Platform-free: the GL renderer calls it. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

#include "kit/internal/draw_list.h"

// Destination pixels x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
  int x0, y0, x1, y1;
};

// The picture's alpha map, made as its texture is (rgba rows from the top);
// forgotten when the texture goes or its texels change. Begin makes an empty
// map, Rows fills picture rows y .. y + rows - 1 as they load.
void HiddenMapBegin(uint32_t texture, int width, int height);
void HiddenMapRows(uint32_t texture, int y, int rows, const uint8_t *rgba);
void HiddenForgetPicture(uint32_t texture);

// The destination rectangle of a draw that puts each texel on exactly one
// pixel, or false for any other draw (turned, zoomed, warped, fractional).
bool HiddenPixelRect(const DrawOp &op, PixelRect *rect);

// Shrinks `rect` (the draw's own, from HiddenPixelRect) to the pixels whose
// texels, or their neighbours under filtering, have alpha above 0. False
// when no pixel of the draw can show. Only for normally or additively
// blended draws of a mapped picture; any other draw keeps its rectangle.
bool HiddenTrimMargins(const DrawOp &op, PixelRect *rect);

// Covering: which pixels of an area later opaque draws fill for certain.
// Begin with the area (at most the 480 by 480 picture), add each later
// opaque quad (destination points 1..4, filled 1-2-3 and 1-3-4), then ask
// what of `rect` is left to draw as one rectangle: the rectangle less the
// widest fully covered band along one of its sides (empty when all of it is
// covered). What a set of quads covers is worked out from their outline and
// kept while the next set has the same outline over the same area (cells
// that sway inside a fixed border).
void HiddenCoverBegin(const PixelRect &area);
void HiddenCoverQuad(const float *dst);
PixelRect HiddenCoverRemainder(const PixelRect &rect);

// Source and destination points of the part `part` of the draw whose whole
// rectangle is `whole` (both from HiddenPixelRect and the calls above).
void HiddenSubQuad(const DrawOp &op, const PixelRect &whole, const PixelRect &part, float *src,
                   float *dst);
