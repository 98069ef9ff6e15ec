// What the renderer may leave out of a draw: the transparent margins of a
// picture draw (mirrored or not, one texel wider where filtering reads the
// neighbours) and the band of a large draw that later opaque quads cover
// for certain (seams between them included, slivers along an outer edge
// not).
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "kit/internal/draw_list.h"
#include "kit/internal/hidden_pixels.h"

namespace {

constexpr uint32_t kPicture = 77;

// An 8 by 4 picture, every texel clear but those listed.
void MapPicture(std::initializer_list<std::pair<int, int>> visible) {
  std::vector<uint8_t> rgba(8 * 4 * 4, 200);
  for (int i = 0; i < 8 * 4; i++) rgba[i * 4 + 3] = 0;
  for (auto [x, y] : visible) rgba[(y * 8 + x) * 4 + 3] = 255;
  HiddenMapBegin(kPicture, 8, 4);
  HiddenMapRows(kPicture, 0, 4, rgba.data());
}

// A draw of the source rectangle at (dx, dy), as KGraphic records it.
DrawOp Draw(int kind, int blend, int x1, int y1, int x2, int y2, int dx, int dy, bool flipX,
            bool flipY) {
  DrawOp op;
  std::memset(&op, 0, sizeof op);
  op.kind = uint8_t(kind);
  op.blend = uint8_t(blend);
  op.texture = kPicture;
  op.texWidth = 8;
  op.texHeight = 4;
  float sx1 = float(x1), sx2 = float(x2), sy1 = float(y1), sy2 = float(y2);
  if (flipX) std::swap(sx1, sx2);
  if (flipY) std::swap(sy1, sy2);
  const float src[8] = {sx1, sy1, sx2, sy1, sx2, sy2, sx1, sy2};
  const float w = float(x2 - x1), h = float(y2 - y1);
  const float dst[8] = {float(dx),     float(dy),     float(dx) + w, float(dy),
                        float(dx) + w, float(dy) + h, float(dx),     float(dy) + h};
  std::memcpy(op.src, src, sizeof src);
  std::memcpy(op.dst, dst, sizeof dst);
  return op;
}

TEST(HiddenPixels, MarginsAreLeftOutOfBlendedDrawsOnly) {
  struct Case {
    const char *what;
    std::initializer_list<std::pair<int, int>> visible;
    DrawOp op;
    bool shows;
    PixelRect want;
  } cases[] = {
      {"one texel, plain",
       {{5, 1}},
       Draw(kOpAlpha, kBlendNormal, 0, 0, 8, 4, 100, 200, false, false),
       true,
       {104, 200, 107, 203}},
      {"additive",
       {{5, 1}},
       Draw(kOpAlpha, kBlendAdd, 0, 0, 8, 4, 100, 200, false, false),
       true,
       {104, 200, 107, 203}},
      // Texel 5 lands at column 2 mirrored, row 1 at row 2.
      {"mirrored left-right",
       {{5, 1}},
       Draw(kOpAlpha, kBlendNormal, 0, 0, 8, 4, 100, 200, true, false),
       true,
       {101, 200, 104, 203}},
      {"mirrored top-bottom",
       {{5, 1}},
       Draw(kOpAlpha, kBlendNormal, 0, 0, 8, 4, 100, 200, false, true),
       true,
       {104, 201, 107, 204}},
      {"nothing visible",
       {},
       Draw(kOpAlpha, kBlendNormal, 0, 0, 8, 4, 100, 200, false, false),
       false,
       {}},
      // Filtering at the right edge reads texel 4 beside the rectangle.
      {"a visible neighbour outside the rectangle",
       {{4, 0}},
       Draw(kOpAlpha, kBlendNormal, 0, 0, 4, 4, 100, 200, false, false),
       true,
       {103, 200, 104, 202}},
      {"opaque draws show every texel",
       {},
       Draw(kOpRegion, kBlendOpaque, 0, 0, 8, 4, 100, 200, false, false),
       true,
       {100, 200, 108, 204}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MapPicture(c.visible);
    PixelRect rect;
    ASSERT_TRUE(HiddenPixelRect(c.op, &rect));
    bool shows = HiddenTrimMargins(c.op, &rect);
    EXPECT_EQ(shows, c.shows);
    if (shows && c.shows) {
      EXPECT_EQ(rect.x0, c.want.x0);
      EXPECT_EQ(rect.y0, c.want.y0);
      EXPECT_EQ(rect.x1, c.want.x1);
      EXPECT_EQ(rect.y1, c.want.y1);
    }
  }
  HiddenForgetPicture(kPicture);
}

TEST(HiddenPixels, OnlyTexelForPixelDrawsHaveARectangle) {
  PixelRect rect;
  DrawOp op = Draw(kOpAlpha, kBlendNormal, 0, 0, 8, 4, 10, 20, false, false);
  EXPECT_TRUE(HiddenPixelRect(op, &rect));
  DrawOp half = op;
  half.dst[0] += 0.5f, half.dst[6] += 0.5f;
  EXPECT_FALSE(HiddenPixelRect(half, &rect)) << "not whole pixels";
  DrawOp zoomed = op;
  zoomed.dst[2] += 8, zoomed.dst[4] += 8;
  EXPECT_FALSE(HiddenPixelRect(zoomed, &rect)) << "twice as wide";
  DrawOp turned = op;
  turned.dst[3] += 1;
  EXPECT_FALSE(HiddenPixelRect(turned, &rect)) << "not a rectangle";
}

// A quad's points: top-left, top-right, bottom-right, bottom-left.
std::vector<float> Quad(float x0, float y0, float x1, float y1) {
  return {x0, y0, x1, y0, x1, y1, x0, y1};
}

// What is left to draw is `want`; a `want` of no width means nothing.
void ExpectRemainder(const PixelRect &rest, const PixelRect &want) {
  if (want.x0 == want.x1) {
    EXPECT_TRUE(rest.x0 >= rest.x1 || rest.y0 >= rest.y1);
    return;
  }
  EXPECT_EQ(rest.x0, want.x0);
  EXPECT_EQ(rest.y0, want.y0);
  EXPECT_EQ(rest.x1, want.x1);
  EXPECT_EQ(rest.y1, want.y1);
}

TEST(HiddenPixels, WhatLaterOpaqueQuadsCoverForCertain) {
  const PixelRect area{0, 0, 100, 100};
  // A 2 by 2 grid of cells over x 0..60, its middle point pulled off the
  // cell corners, as the title ripple's cells are.
  auto grid = [](float mx, float my) {
    return std::vector<std::vector<float>>{
        {0, 0, 0, 50, mx, my, 30, 0},
        {0, 50, 0, 100, 30, 100, mx, my},
        {30, 0, mx, my, 60, 50, 60, 0},
        {mx, my, 30, 100, 60, 100, 60, 50},
    };
  };
  struct Case {
    const char *what;
    std::vector<std::vector<float>> quads;
    PixelRect want;
  } cases[] = {
      {"a band at the left", {Quad(0, 0, 60, 100)}, {60, 0, 100, 100}},
      {"cells sharing their seams", grid(33.7f, 47.3f), {60, 0, 100, 100}},
      // The same outline as the last case: what it covers is kept, not
      // worked out again.
      {"the cells swayed inside the same outline", grid(26.1f, 52.9f), {60, 0, 100, 100}},
      {"a neighbour drawn the other way round still seams",
       {Quad(0, 0, 30, 100), {60, 0, 30, 0, 30, 100, 60, 100}},
       {60, 0, 100, 100}},
      {"a one-pixel gap ends the band",
       {Quad(0, 0, 30, 100), Quad(31, 0, 60, 100)},
       {30, 0, 100, 100}},
      {"a band at the top", {Quad(-10, -10, 110, 40)}, {0, 40, 100, 100}},
      {"the widest of two bands", {Quad(0, 0, 10, 100), Quad(0, 70, 100, 100)}, {0, 0, 100, 70}},
      // The last column's centres lie 0.02 pixel inside: too close to count.
      {"an edge grazing pixel centres", {Quad(0, 0, 59.52f, 100)}, {59, 0, 100, 100}},
      {"not a whole column or row", {Quad(0, 0, 60, 99)}, {0, 0, 100, 100}},
      {"all of it", {Quad(0, 0, 50, 100), Quad(50, 0, 100, 100)}, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    HiddenCoverBegin(area);
    for (const std::vector<float> &q : c.quads) HiddenCoverQuad(q.data());
    ExpectRemainder(HiddenCoverRemainder(area), c.want);
  }
}

// What the cells cover is kept while their outline and the area stay: a
// change of either is worked out afresh.
TEST(HiddenPixels, KeptCoverFollowsTheOutlineAndTheArea) {
  auto cells = [](float mx, float my, bool all) {
    std::vector<std::vector<float>> quads = {
        {0, 0, 0, 50, mx, my, 30, 0},
        {0, 50, 0, 100, 30, 100, mx, my},
        {30, 0, mx, my, 60, 50, 60, 0},
    };
    if (all) quads.push_back({mx, my, 30, 100, 60, 100, 60, 50});
    return quads;
  };
  struct Step {
    const char *what;
    std::vector<std::vector<float>> quads;
    PixelRect area;
    PixelRect want;
  } steps[] = {
      {"four cells", cells(33.7f, 47.3f, true), {0, 0, 100, 100}, {60, 0, 100, 100}},
      {"swayed", cells(29.0f, 51.0f, true), {0, 0, 100, 100}, {60, 0, 100, 100}},
      // The bottom-right cell gone: only the left cells' columns are whole.
      {"one cell gone", cells(29.0f, 51.0f, false), {0, 0, 100, 100}, {29, 0, 100, 100}},
      {"over a narrower area", cells(29.0f, 51.0f, true), {0, 0, 40, 100}, {0, 0, 0, 0}},
      {"over the wider one again", cells(29.0f, 51.0f, true), {0, 0, 100, 100}, {60, 0, 100, 100}},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    HiddenCoverBegin(step.area);
    for (const std::vector<float> &q : step.quads) HiddenCoverQuad(q.data());
    ExpectRemainder(HiddenCoverRemainder(step.area), step.want);
  }
}

}  // namespace
