// Turning the draw list into GL vertices and batches (internal/gl_batches.h).
#include "kit/internal/gl_batches.h"

#include <cmath>

#include "kit/internal/window_fit.h"

const uint8_t kGlLineTexels[kGlLineTexelCount * 4] = {
    255, 255, 255, 0,    // an edge
    255, 255, 255, 255,  // the line's middle
    255, 255, 255, 0,    // the other edge
};

static bool Untextured(const DrawOp &op) { return op.kind == kOpFill || op.kind == kOpLine; }

bool GlDrawsSomething(const DrawOp &op) {
  if (op.kind == kOpGrab) return false;  // read back by the grab, draws nothing
  return Untextured(op) || (op.texture != 0 && op.texWidth > 0 && op.texHeight > 0);
}

GlDrawKey GlKeyOf(const DrawOp &op, uint32_t white, uint32_t line) {
  bool untextured = Untextured(op);
  GlDrawKey key;
  key.texture = op.kind == kOpLine ? line : untextured ? white : op.texture;
  key.blend = op.blend;
  key.smooth = op.kind == kOpLine ? 1 : untextured ? 0 : op.smooth;
  key.repeat = untextured ? 0 : op.repeat;
  return key;
}

bool GlBatchJoin(GlBatch *batch, const GlDrawKey &key, bool anySmooth, bool anyBlend) {
  const GlDrawKey &b = batch->key;
  bool fits = batch->count > 0 && b.texture == key.texture && b.repeat == key.repeat &&
              (b.smooth == key.smooth || anySmooth || batch->anySmooth) &&
              (b.blend == key.blend || (anyBlend && b.blend == kBlendNormal) ||
               (batch->anyBlend && key.blend == kBlendNormal));
  if (!fits) return false;
  if (!anySmooth) batch->key.smooth = key.smooth;
  if (!anyBlend) batch->key.blend = key.blend;
  batch->anySmooth = batch->anySmooth && anySmooth;
  batch->anyBlend = batch->anyBlend && anyBlend;
  return true;
}

GlBatch GlBatchBegin(int first, const GlDrawKey &key, bool anySmooth, bool anyBlend) {
  return GlBatch{first, 0, key, uint8_t(anySmooth), uint8_t(anyBlend), 1, 0};
}

void GlBatchAdd(GlBatch *batch, int added, const float *color) {
  batch->count += added;
  batch->white =
      batch->white && color[0] == 1.0f && color[1] == 1.0f && color[2] == 1.0f && color[3] == 1.0f;
}

static void PutVertex(GlVertex *to, float x, float y, float u, float v, const float *color) {
  *to = GlVertex{x, y, u, v, color[0], color[1], color[2], color[3]};
}

// Two triangles 1-2-3 and 1-3-4 of the quad, each corner with its texel.
static int PutQuad(GlVertex *to, const float *dst, const float *uv, const float *color) {
  static const int corner[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; i++) {
    int c = corner[i];
    PutVertex(&to[i], dst[c * 2], dst[c * 2 + 1], uv[c * 2], uv[c * 2 + 1], color);
  }
  return 6;
}

// A line is drawn anti-aliased as a quad: through the pixel centres, so a
// line at whole coordinates lies on the row or column it names; a pixel to
// either side, where the cross-section's clear texels fall, so that row
// takes the whole colour and its neighbours none; and half a pixel past
// each end, as far as a one-pixel line's square end reaches. A line of no
// length is a dot.
static int PutLine(GlVertex *to, const float *dst, const float *color) {
  const float x1 = dst[0] + 0.5f, y1 = dst[1] + 0.5f, x2 = dst[2] + 0.5f, y2 = dst[3] + 0.5f;
  const float dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
  const float alongX = length > 0.0f ? dx / length : 1.0f;
  const float alongY = length > 0.0f ? dy / length : 0.0f;
  const float endX = 0.5f * alongX, endY = 0.5f * alongY;  // half a pixel along
  const float sideX = -alongY, sideY = alongX;             // a pixel across
  const float quad[8] = {x1 - endX + sideX, y1 - endY + sideY, x2 + endX + sideX,
                         y2 + endY + sideY, x2 + endX - sideX, y2 + endY - sideY,
                         x1 - endX - sideX, y1 - endY - sideY};
  // The centres of the first and last texels: the line's two edges.
  const float edge = 0.5f / kGlLineTexelCount, farEdge = 1.0f - edge;
  const float uv[8] = {edge, 0.5f, edge, 0.5f, farEdge, 0.5f, farEdge, 0.5f};
  return PutQuad(to, quad, uv, color);
}

int GlPutRecord(GlVertex *to, const DrawOp &op, const float *src, const float *dst,
                GlTexAddress address) {
  if (op.kind == kOpLine) return PutLine(to, dst, op.color);
  if (op.kind == kOpFill) {
    static const float kWhiteUv[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    return PutQuad(to, dst, kWhiteUv, op.color);
  }
  // Over a side of a power of two the scale is exact, so texel addresses
  // interpolate to the same texels as unit ones.
  const bool texels = address == kTexTexels;
  float su = texels ? 1.0f : 1.0f / op.texWidth, sv = texels ? 1.0f : 1.0f / op.texHeight;
  float uv[8];
  for (int c = 0; c < 4; c++) {
    uv[c * 2] = src[c * 2] * su;
    float v = src[c * 2 + 1] * sv;
    uv[c * 2 + 1] = address == kTexUnitFlipped ? 1.0f - v : v;
  }
  return PutQuad(to, dst, uv, op.color);
}

DrawOp GlFadeRecord(float opacity) {
  DrawOp fade{};
  fade.kind = kOpFill;
  fade.blend = opacity >= 1.0f ? kBlendOpaque : kBlendNormal;
  fade.color[3] = opacity > 1.0f ? 1.0f : opacity;
  const float screen[8] = {0, 0, kPictureSize, 0, kPictureSize, kPictureSize, 0, kPictureSize};
  for (int i = 0; i < 8; i++) fade.dst[i] = screen[i];
  return fade;
}
