// The draw list as GL vertices and batches, without GL itself: the vertex
// layout both renderers upload, the quad a record becomes, the
// texture coordinates, and the rule for which records go out in one draw
// call. The desktop's GL 2.1 path (sdl/gl_renderer.cpp) and the browser's
// WebGL path (web/webgl.cpp) both build their frames with it and keep only
// their GL calls. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

#include "kit/internal/draw_list.h"

struct GlVertex {
  float x, y;        // pixels of the 480 by 480 picture
  float u, v;        // texture coordinates
  float r, g, b, a;  // vertex colour
};

// Six vertices per record, whatever the list holds, plus the fade.
constexpr int kGlMaxVertices = kDrawListCapacity * 6 + 6;

// A line's cross-section, the texture each renderer makes for its lines: a
// row of three white texels, clear, opaque, clear, sampled linearly and
// clamped. Across the quad a line becomes it gives every pixel the share
// of a one-pixel line that lies over it.
constexpr int kGlLineTexelCount = 3;
extern const uint8_t kGlLineTexels[kGlLineTexelCount * 4];

// The GL state a record asks for. Fills take the renderer's 1x1 white
// texture and neither filter nor wrap; lines take its cross-section
// texture, filtered.
struct GlDrawKey {
  uint32_t texture;
  uint8_t blend;   // DrawBlend
  uint8_t smooth;  // linear filtering
  uint8_t repeat;  // wrapping
};

// A run of vertices drawn in one call and the state it is drawn with.
struct GlBatch {
  int first;  // index of its first vertex
  int count;  // vertices in it
  GlDrawKey key;
  // Every draw in the batch looks the same with the other filtering, or
  // with normal blending in place of none: a draw that needs the other one
  // may still join, and the batch takes its state.
  uint8_t anySmooth;
  uint8_t anyBlend;
  // Every vertex of the batch is opaque white, so the texel alone is the
  // colour.
  uint8_t white;
  // The vertices are one triangle strip (quads joined by triangles of no
  // area) rather than separate triangles; a renderer that never makes one
  // leaves it 0.
  uint8_t strip;
};

// Whether a record draws anything: not a grab, and a textured one has a
// texture of some size.
bool GlDrawsSomething(const DrawOp &op);

// The state of a record as the list asks for it; white and line are the
// renderer's white and cross-section textures.
GlDrawKey GlKeyOf(const DrawOp &op, uint32_t white, uint32_t line);

// Adds a record of this key to the batch if it can share its draw call; the
// batch then takes the state the record needs. anySmooth and anyBlend say
// the record looks the same with the other filtering, or unblended as
// normally blended. False, and the batch untouched, when a new batch must
// begin.
bool GlBatchJoin(GlBatch *batch, const GlDrawKey &key, bool anySmooth, bool anyBlend);

// A batch beginning at vertex `first` with one record of this key.
GlBatch GlBatchBegin(int first, const GlDrawKey &key, bool anySmooth, bool anyBlend);

// The record's vertices, `added` of them in colour `color`, are in the batch.
void GlBatchAdd(GlBatch *batch, int added, const float *color);

// How a texture's texels are addressed: over 0 to 1 across the picture,
// rows from the top or bottom-up (a screen grab), or in texels (a rectangle
// texture).
enum GlTexAddress { kTexUnit, kTexUnitFlipped, kTexTexels };

// Writes a record's six vertices (two triangles) at `to` and returns how
// many. src and dst are the record's points or the part of them still
// drawn.
int GlPutRecord(GlVertex *to, const DrawOp &op, const float *src, const float *dst,
                GlTexAddress address);

// The fill over the whole picture that fades it to black by `opacity`.
DrawOp GlFadeRecord(float opacity);
