/*
 * Checks how draw records become vertices and shared draw calls, using plain functions with no
 * window opened here. GlKeyOf reduces a record to the texture, blend and sampling it needs, and
 * GlBatchJoin uses such keys to decide whether a record may enter the current batch. A join may
 * change the batch's key, so its outcome depends on what was added before. Vertices must be
 * counted in with GlBatchAdd before anything can join. GlPutRecord writes the six vertices a quad,
 * fill or line needs.
 */
#include "kit/internal/gl_batches.h"

#include <gtest/gtest.h>

// A white, normally blended baseline that tests alter field by field. Its 16 by 16 source starts
// at (8, 4) in a 64 by 32 picture and lands at (100, 50) at the same size, corners running
// clockwise from the top left.
static DrawOp Record(uint8_t kind, uint32_t texture) {
  DrawOp op{};
  op.kind = kind;
  op.blend = kBlendNormal;
  op.texture = texture;
  op.texWidth = 64;
  op.texHeight = 32;
  for (float &c : op.color) c = 1.0f;
  const float src[8] = {8, 4, 24, 4, 24, 20, 8, 20};
  const float dst[8] = {100, 50, 116, 50, 116, 66, 100, 66};
  for (int i = 0; i < 8; i++) op.src[i] = src[i], op.dst[i] = dst[i];
  return op;
}

TEST(GlBatches, WhatDrawsAndWithWhichState) {
  const uint32_t white = 7, lineTexture = 8;
  DrawOp fill = Record(kOpFill, 0);
  // Both flags are set so that the zeros expected in the key prove they were dropped.
  fill.smooth = fill.repeat = 1;
  GlDrawKey key = GlKeyOf(fill, white, lineTexture);
  EXPECT_TRUE(GlDrawsSomething(fill));
  // Fills take the white texture, and its sampling never varies.
  EXPECT_EQ(key.texture, white);
  EXPECT_EQ(key.smooth, 0);
  EXPECT_EQ(key.repeat, 0);
  // Lines take the cross-section, always filtered: their edges are its
  // blend from opaque to clear.
  DrawOp line = Record(kOpLine, 0);
  // Both flags are the reverse of what the key must hold, so copying them from the record would
  // fail.
  line.smooth = 0;
  line.repeat = 1;
  key = GlKeyOf(line, white, lineTexture);
  EXPECT_EQ(key.texture, lineTexture);
  EXPECT_EQ(key.smooth, 1);
  EXPECT_EQ(key.repeat, 0);

  DrawOp sprite = Record(kOpXform, 3);
  // A picture keeps its own texture, filtering and blend in the key.
  sprite.smooth = 1;
  sprite.blend = kBlendAdd;
  key = GlKeyOf(sprite, white, lineTexture);
  EXPECT_EQ(key.texture, 3u);
  EXPECT_EQ(key.smooth, 1);
  EXPECT_EQ(key.blend, kBlendAdd);

  EXPECT_FALSE(GlDrawsSomething(Record(kOpGrab, 0)));
  EXPECT_FALSE(GlDrawsSomething(Record(kOpRegion, 0)));
  DrawOp empty = Record(kOpRegion, 3);
  // A texture alone is not enough: a picture with no height has nothing to show.
  empty.texHeight = 0;
  EXPECT_FALSE(GlDrawsSomething(empty));
}

TEST(GlBatches, WhichRecordsShareADrawCall) {
  // The fields are texture, blend, smooth and repeat, in that order. Each other key differs from
  // the normal one in a single field.
  const GlDrawKey normal{3, kBlendNormal, 1, 0}, nearest{3, kBlendNormal, 0, 0},
      opaque{3, kBlendOpaque, 1, 0}, additive{3, kBlendAdd, 1, 0},
      otherTexture{4, kBlendNormal, 1, 0}, wrapping{3, kBlendNormal, 1, 1};
  struct Case {
    const char *what;
    GlDrawKey batch;
    // True when the batch so far would look the same with either filtering, or the same blended or
    // opaque. Only then may a joining record change that part of the key.
    bool batchAnySmooth, batchAnyBlend;
    GlDrawKey record;
    bool anySmooth, anyBlend;
    bool joins;
    // The batch's key after the attempt. A refused join must leave it as it was, or vertices
    // already in the batch would be drawn with the wrong state.
    uint8_t smoothAfter, blendAfter;
  } cases[] = {
      {"same state", normal, false, false, normal, false, false, true, 1, kBlendNormal},
      {"other texture", normal, true, true, otherTexture, true, true, false, 1, kBlendNormal},
      {"other wrap", normal, true, true, wrapping, true, true, false, 1, kBlendNormal},
      {"other filtering", normal, false, false, nearest, false, false, false, 1, kBlendNormal},
      // A record that looks the same either way takes the batch's filtering;
      // a batch of such records takes the record's.
      {"record either filtering", normal, false, false, nearest, true, false, true, 1,
       kBlendNormal},
      {"batch either filtering", normal, true, false, nearest, false, false, true, 0, kBlendNormal},
      {"opaque record into blended batch", normal, false, false, opaque, false, true, true, 1,
       kBlendNormal},
      {"opaque record that must stay so", normal, false, false, opaque, false, false, false, 1,
       kBlendNormal},
      {"blended record into a batch taken for opaque", opaque, false, true, normal, false, false,
       true, 1, kBlendNormal},
      {"additive never joins an opaque batch", opaque, false, true, additive, false, false, false,
       1, kBlendOpaque},
      {"opaque never joins an additive batch", additive, false, false, opaque, false, true, false,
       1, kBlendAdd},
  };
  for (const Case &c : cases) {
    // The batch starts at vertex 12, not 0, so a join that moved its start would show. Six
    // vertices go in first because an empty batch refuses everything.
    GlBatch batch = GlBatchBegin(12, c.batch, c.batchAnySmooth, c.batchAnyBlend);
    GlBatchAdd(&batch, 6, Record(kOpRegion, 3).color);
    EXPECT_EQ(GlBatchJoin(&batch, c.record, c.anySmooth, c.anyBlend), c.joins) << c.what;
    EXPECT_EQ(batch.key.smooth, c.smoothAfter) << c.what;
    EXPECT_EQ(batch.key.blend, c.blendAfter) << c.what;
    EXPECT_EQ(batch.first, 12) << c.what;
  }
  // Nothing joins a batch with no vertices yet.
  GlBatch empty = GlBatchBegin(0, normal, true, true);
  // The key matches and both flags allow a change, so only the missing vertices can cause the
  // refusal.
  EXPECT_FALSE(GlBatchJoin(&empty, normal, true, true));
}

TEST(GlBatches, BatchStaysWhiteOnlyWhileEveryVertexIs) {
  GlBatch batch = GlBatchBegin(0, GlDrawKey{3, kBlendNormal, 0, 0}, false, false);
  const float white[4] = {1, 1, 1, 1};
  GlBatchAdd(&batch, 6, white);
  EXPECT_EQ(batch.white, 1);
  EXPECT_EQ(batch.count, 6);
  for (int channel = 0; channel < 4; channel++) {
    // Each channel, alpha included, is tried on a fresh copy. One value of 0.99 clears the flag,
    // and white vertices added later do not bring it back. The count still reaches 6 + 6 + 6 = 18.
    GlBatch tinted = batch;
    float color[4] = {1, 1, 1, 1};
    color[channel] = 0.99f;
    GlBatchAdd(&tinted, 6, color);
    EXPECT_EQ(tinted.white, 0) << channel;
    GlBatchAdd(&tinted, 6, white);
    EXPECT_EQ(tinted.white, 0) << channel;
    EXPECT_EQ(tinted.count, 18);
  }
}

TEST(GlBatches, RecordVertices) {
  GlVertex v[6];
  // A line is a quad around the line through the centres of the pixels it
  // names: a pixel to either side, where the cross-section is clear, and
  // half a pixel past each end.
  const float edge = 0.5f / kGlLineTexelCount;
  // The row case starts from pixel centres (100.5, 50.5) and (116.5, 50.5). Half a pixel past each
  // end gives x from 100 to 117, and one pixel to either side gives y 51.5 and 49.5. The sloped
  // case has direction (0.6, 0.8), hence steps of (0.3, 0.4) along it and (0.8, 0.6) across. A
  // line without length has no direction and is treated as running right.
  struct LineCase {
    const char *what;
    float ends[4];
    float corners[8];
  } lines[] = {
      {"along a row", {100, 50, 116, 50}, {100, 51.5f, 117, 51.5f, 117, 49.5f, 100, 49.5f}},
      {"up a column", {20, 30, 20, 10}, {21.5f, 31, 21.5f, 10, 19.5f, 10, 19.5f, 31}},
      {"three across, four down",
       {0, 0, 3, 4},
       {0.5f - 0.3f - 0.8f, 0.5f - 0.4f + 0.6f, 3.5f + 0.3f - 0.8f, 4.5f + 0.4f + 0.6f,
        3.5f + 0.3f + 0.8f, 4.5f + 0.4f - 0.6f, 0.5f - 0.3f + 0.8f, 0.5f - 0.4f - 0.6f}},
      {"no length: a dot", {7, 7, 7, 7}, {7, 8.5f, 8, 8.5f, 8, 6.5f, 7, 6.5f}},
  };
  for (const LineCase &c : lines) {
    DrawOp line = Record(kOpLine, 0);
    for (int i = 0; i < 4; i++) line.dst[i] = c.ends[i];
    ASSERT_EQ(GlPutRecord(v, line, line.src, line.dst, kTexUnit), 6) << c.what;
    // Maps the six vertices to the four corners; both triangles share the diagonal from corner 0
    // to corner 2.
    const int corner[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; i++) {
      const int k = corner[i];
      EXPECT_NEAR(v[i].x, c.corners[k * 2], 1e-5f) << c.what << " corner " << k;
      EXPECT_NEAR(v[i].y, c.corners[k * 2 + 1], 1e-5f) << c.what << " corner " << k;
      // Corners 0 and 1 lie on one side of the line and 2 and 3 on the other. Their u values are
      // the centres of the first and last texels of the cross-section.
      EXPECT_FLOAT_EQ(v[i].u, k < 2 ? edge : 1.0f - edge) << c.what << " corner " << k;
      EXPECT_FLOAT_EQ(v[i].v, 0.5f) << c.what;
    }
  }

  // A quad is the triangles 1-2-3 and 1-3-4; a fill samples the white texel.
  DrawOp fill = Record(kOpFill, 0);
  // One channel away from white shows that the record's colour reaches the vertices.
  fill.color[1] = 0.25f;
  ASSERT_EQ(GlPutRecord(v, fill, fill.src, fill.dst, kTexUnit), 6);
  const int corner[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(v[i].x, fill.dst[corner[i] * 2]) << i;
    EXPECT_EQ(v[i].y, fill.dst[corner[i] * 2 + 1]) << i;
    EXPECT_EQ(v[i].u, 0.5f) << i;
    EXPECT_EQ(v[i].v, 0.5f) << i;
    EXPECT_EQ(v[i].g, 0.25f) << i;
  }

  // Texels over the picture's size; a grab's rows run bottom-up. The points
  // passed are drawn, not the record's own (a trimmed part of it).
  DrawOp sprite = Record(kOpRegion, 3);
  const float src[8] = {16, 8, 32, 8, 32, 24, 16, 24};
  const float dst[8] = {0, 0, 16, 0, 16, 16, 0, 16};
  ASSERT_EQ(GlPutRecord(v, sprite, src, dst, kTexUnit), 6);
  // In the 64 by 32 picture, 16 / 64 and 8 / 32 are both 0.25. The opposite corner gives 32 / 64 =
  // 0.5 and 24 / 32 = 0.75.
  EXPECT_FLOAT_EQ(v[0].u, 0.25f);
  EXPECT_FLOAT_EQ(v[0].v, 0.25f);
  EXPECT_FLOAT_EQ(v[2].u, 0.5f);
  EXPECT_FLOAT_EQ(v[2].v, 0.75f);
  EXPECT_EQ(v[2].x, 16.0f);
  GlPutRecord(v, sprite, src, dst, kTexUnitFlipped);
  // Flipping turns v into 1 - v, so 0.25 and 0.75 change places.
  EXPECT_FLOAT_EQ(v[0].v, 0.75f);
  EXPECT_FLOAT_EQ(v[2].v, 0.25f);
  // A rectangle texture takes the texels themselves.
  GlPutRecord(v, sprite, src, dst, kTexTexels);
  EXPECT_EQ(v[0].u, 16.0f);
  EXPECT_EQ(v[0].v, 8.0f);
  EXPECT_EQ(v[2].u, 32.0f);
  EXPECT_EQ(v[2].v, 24.0f);
}

TEST(GlBatches, FadeCoversThePicture) {
  const struct {
    float opacity, alpha;
    uint8_t blend;
  } cases[] = {{0.5f, 0.5f, kBlendNormal}, {1.0f, 1.0f, kBlendOpaque}, {3.0f, 1.0f, kBlendOpaque}};
  for (const auto &c : cases) {
    // Opacity above 1 is held at 1, so 3 acts like 1. At full opacity nothing behind can show and
    // the fade is recorded as opaque; at 0.5 it has to blend. The third corner, at (480, 480),
    // shows the black fill reaching the far edge.
    DrawOp fade = GlFadeRecord(c.opacity);
    EXPECT_EQ(fade.kind, kOpFill);
    EXPECT_EQ(fade.blend, c.blend) << c.opacity;
    EXPECT_EQ(fade.color[3], c.alpha) << c.opacity;
    EXPECT_EQ(fade.color[0], 0.0f);
    EXPECT_EQ(fade.dst[4], 480.0f);
    EXPECT_EQ(fade.dst[5], 480.0f);
  }
}
