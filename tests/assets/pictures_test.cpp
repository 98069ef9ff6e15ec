// The four pictures of data/ against the element table they were painted from.
#include "asset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

bool Contains(const SpriteRect &r, int x, int y) {
  return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2;
}

SpriteRect Intersection(const SpriteRect &a, const SpriteRect &b) {
  return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

int InkCount(const TgaImage &image, const SpriteRect &r) {
  int n = 0;
  for (int y = r.y1; y < r.y2; y++)
    for (int x = r.x1; x < r.x2; x++) n += IsInk(PixelAt(image, x, y));
  return n;
}

TEST(Pictures, LoadWithTheirSizes) {
  for (int p = 0; p < kPicCount; p++) {
    const TgaImage &image = AtlasImage((AtlasPicture)p);
    EXPECT_EQ(image.width, kAtlasPictures[p].width) << kAtlasPictures[p].file;
    EXPECT_EQ(image.height, kAtlasPictures[p].height) << kAtlasPictures[p].file;
  }
}

TEST(Pictures, EveryElementHasInkInsideItsRectangle) {
  for (const AtlasElement &e : kAtlas) {
    const TgaImage &image = AtlasImage(e.picture);
    ASSERT_FALSE(image.rgba.empty()) << kAtlasPictures[e.picture].file;
    // The ink rectangle lies within the drawn one.
    EXPECT_TRUE(e.ink.x1 >= e.rect.x1 && e.ink.y1 >= e.rect.y1 && e.ink.x2 <= e.rect.x2 &&
                e.ink.y2 <= e.rect.y2)
        << e.name;
    const int area = (e.ink.x2 - e.ink.x1) * (e.ink.y2 - e.ink.y1);
    const int ink = InkCount(image, e.ink);
    // At least a tenth of the area, or a tiny sprite's few pixels.
    EXPECT_GE(ink, std::min(area / 10, 12)) << e.name << ": " << ink << " of " << area;
  }
}

// Every pixel that is not fully transparent belongs to some element's ink.
TEST(Pictures, NoInkOutsideTheElements) {
  for (int p = 0; p < kPicCount; p++) {
    const TgaImage &image = AtlasImage((AtlasPicture)p);
    ASSERT_FALSE(image.rgba.empty());
    int stray = 0;
    std::string first;
    for (int y = 0; y < image.height; y++)
      for (int x = 0; x < image.width; x++) {
        if (PixelAt(image, x, y).a == 0) continue;
        bool owned = false;
        for (const AtlasElement &e : kAtlas)
          if (e.picture == p && Contains(e.ink, x, y)) {
            owned = true;
            break;
          }
        if (!owned && stray++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    EXPECT_EQ(stray, 0) << kAtlasPictures[p].file << ": first stray pixel at " << first;
  }
}

// Where the game's rectangles overlap (the menu items by up to three rows,
// neighbouring glyphs and panel labels by a column), drawing one element must
// not show a piece of its neighbour.
TEST(Pictures, OverlappingRectanglesShowNoNeighboursInk) {
  int overlaps = 0;
  for (int i = 0; i < kAtlasCount; i++)
    for (int j = 0; j < kAtlasCount; j++) {
      const AtlasElement &a = kAtlas[i], &b = kAtlas[j];
      if (i == j || a.picture != b.picture || AtlasSameSprite(a, b)) continue;
      const SpriteRect shared = Intersection(a.rect, b.rect);
      if (shared.x1 < shared.x2 && shared.y1 < shared.y2) overlaps++;
      const SpriteRect r = Intersection(a.rect, b.ink);
      if (r.x1 >= r.x2 || r.y1 >= r.y2) continue;
      const TgaImage &image = AtlasImage(a.picture);
      int alpha = 0;
      for (int y = r.y1; y < r.y2; y++)
        for (int x = r.x1; x < r.x2; x++) alpha += PixelAt(image, x, y).a;
      EXPECT_EQ(alpha, 0) << a.name << " shows ink of " << b.name;
    }
  // The menu items and the glyphs and labels that share a column.
  EXPECT_GE(overlaps, 2 * 8);
}

TEST(Pictures, BackdropsAreOpaque) {
  for (const AtlasElement &e : kAtlas) {
    if (e.layout != kLayoutOpaque) continue;
    const TgaImage &image = AtlasImage(e.picture);
    int clear = 0;
    for (int y = e.rect.y1; y < e.rect.y2; y++)
      for (int x = e.rect.x1; x < e.rect.x2; x++) clear += PixelAt(image, x, y).a != 255;
    EXPECT_EQ(clear, 0) << e.name;
  }
}

double Luma(Pixel p) { return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b; }

double ColourStep(Pixel a, Pixel b) {
  return std::fabs((double)a.r - b.r) + std::fabs((double)a.g - b.g) + std::fabs((double)a.b - b.b);
}

// The playfield lattice samples past the edges with texture repeat: the last
// column must run on into the first, and the last row into the first, no
// more abruptly than neighbouring pixels inside the picture do.
TEST(Pictures, BackgroundsTileWithoutSeams) {
  for (AtlasPicture pic : {kPicBackground1, kPicBackground2}) {
    const TgaImage &image = AtlasImage(pic);
    ASSERT_EQ(image.width, 512);
    const int n = 512;
    double inner = 0, acrossX = 0, acrossY = 0;
    for (int i = 0; i < n; i++) {
      acrossX += ColourStep(PixelAt(image, n - 1, i), PixelAt(image, 0, i));
      acrossY += ColourStep(PixelAt(image, i, n - 1), PixelAt(image, i, 0));
      inner += ColourStep(PixelAt(image, 255, i), PixelAt(image, 256, i));
    }
    const double limit = inner * 1.6 + n * 2;
    EXPECT_LT(acrossX, limit) << kAtlasPictures[pic].file;
    EXPECT_LT(acrossY, limit) << kAtlasPictures[pic].file;

    // Calm enough that sprites read over it at full light.
    double mean = 0;
    for (int y = 0; y < n; y++)
      for (int x = 0; x < n; x++) mean += Luma(PixelAt(image, x, y));
    mean /= n * n;
    EXPECT_GT(mean, 8) << kAtlasPictures[pic].file;
    EXPECT_LT(mean, 70) << kAtlasPictures[pic].file;
  }
}

TEST(Pictures, TheTwoBackgroundsDiffer) {
  const TgaImage &a = AtlasImage(kPicBackground1), &b = AtlasImage(kPicBackground2);
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  double diff = 0;
  for (size_t i = 0; i < a.rgba.size(); i++) diff += std::abs(a.rgba[i] - b.rgba[i]);
  EXPECT_GT(diff / a.rgba.size(), 5.0);
}

struct Colour {
  double r, g, b;
};

// The mean colour of an element's ink, weighted by alpha.
Colour MeanInk(const AtlasElement &e) {
  const TgaImage &image = AtlasImage(e.picture);
  Colour sum = {0, 0, 0};
  double weight = 0;
  for (int y = e.rect.y1; y < e.rect.y2; y++)
    for (int x = e.rect.x1; x < e.rect.x2; x++) {
      const Pixel p = PixelAt(image, x, y);
      sum.r += p.r * p.a, sum.g += p.g * p.a, sum.b += p.b * p.a;
      weight += p.a;
    }
  return {sum.r / weight, sum.g / weight, sum.b / weight};
}

// The colour with its grey taken out, as a unit vector: its hue and saturation.
Colour Chroma(Colour c) {
  const double grey = (c.r + c.g + c.b) / 3;
  Colour d = {c.r - grey, c.g - grey, c.b - grey};
  const double len = std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b);
  return len > 0 ? Colour{d.r / len, d.g / len, d.b / len} : d;
}

double Dot(Colour a, Colour b) { return a.r * b.r + a.g * b.g + a.b * b.b; }

// Explosions are cut from the 3 by 3 patch 20 pixels in from each alien's
// top-left corner: it must be solid, bright, and of the alien's own colour.
TEST(Pictures, ParticlePatchOfEveryAlienIsOpaqueAndBright) {
  const TgaImage &image = AtlasImage(kPicSprites);
  for (int kind = 0; kind < 12; kind++) {
    const AtlasElement &e = kAtlas[kAlien0 + kind];
    Colour patch = {0, 0, 0};
    for (int y = e.rect.y1 + 20; y < e.rect.y1 + 23; y++)
      for (int x = e.rect.x1 + 20; x < e.rect.x1 + 23; x++) {
        const Pixel p = PixelAt(image, x, y);
        EXPECT_EQ(p.a, 255) << e.name << " at " << x << "," << y;
        EXPECT_GE(std::max({p.r, p.g, p.b}), 200) << e.name << " at " << x << "," << y;
        patch.r += p.r, patch.g += p.g, patch.b += p.b;
      }
    EXPECT_GT(Dot(Chroma(patch), Chroma(MeanInk(e))), 0.8) << e.name << ": patch off colour";
  }
}

// One kind of each family: chaser, drifter, dasher, hopper, swooper, wanderer.
TEST(Pictures, EachAlienFamilyHasItsOwnColour) {
  const int kinds[6] = {0, 1, 2, 3, 6, 9};
  for (int i = 0; i < 6; i++)
    for (int j = i + 1; j < 6; j++) {
      const Colour a = Chroma(MeanInk(kAtlas[kAlien0 + kinds[i]]));
      const Colour b = Chroma(MeanInk(kAtlas[kAlien0 + kinds[j]]));
      EXPECT_LT(Dot(a, b), 0.95) << "kinds " << kinds[i] << " and " << kinds[j];
    }
}

// A turned label as the player sees it: the kit turns the stored strip
// 90 degrees clockwise on screen, so screen column u, row v shows stored
// column v, row (height - 1 - u).
struct Turned {
  int width, height;
  std::vector<bool> ink;
  bool At(int u, int v) const { return ink[(size_t)v * width + u]; }
};

Turned Turn(const AtlasElement &e) {
  const TgaImage &image = AtlasImage(e.picture);
  const int w = e.rect.x2 - e.rect.x1, h = e.rect.y2 - e.rect.y1;
  Turned t = {h, w, std::vector<bool>((size_t)w * h)};
  for (int v = 0; v < w; v++)
    for (int u = 0; u < h; u++)
      t.ink[(size_t)v * h + u] = IsInk(PixelAt(image, e.rect.x1 + v, e.rect.y1 + h - 1 - u));
  return t;
}

int LongestRun(const Turned &t, int row) {
  int best = 0, run = 0;
  for (int u = 0; u < t.width; u++) {
    run = t.At(u, row) ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

// Each panel label starts at its left end and has a rule along its foot; a
// strip stored the wrong way round shows either at the wrong end or side.
TEST(Pictures, PanelLabelsReadLeftToRightAfterTheirTurn) {
  for (const AtlasElement &e : kAtlas) {
    if (e.layout != kLayoutTurned) continue;
    const Turned t = Turn(e);
    int first = t.width, last = -1;
    for (int v = 0; v < t.height; v++)
      for (int u = 0; u < t.width; u++)
        if (t.At(u, v)) first = std::min(first, u), last = std::max(last, u);
    ASSERT_GE(last, 0) << e.name;
    EXPECT_LT(first, 8) << e.name << ": the text does not start at the left";
    EXPECT_LT(last, t.width - 20) << e.name << ": the text runs to the right end";

    // The rule is the row with the longest unbroken ink; the letters and
    // their glow break every row of the upper half well before that.
    int ruleRow = 0;
    for (int v = 0; v < t.height; v++)
      if (LongestRun(t, v) > LongestRun(t, ruleRow)) ruleRow = v;
    const int rule = LongestRun(t, ruleRow);
    EXPECT_GE(rule, 60) << e.name << ": no rule";
    EXPECT_GT(ruleRow, t.height / 2) << e.name << ": the rule is above the text";
    for (int v = 0; v < t.height / 2; v++)
      EXPECT_LT(LongestRun(t, v), rule / 2) << e.name << ": a rule at the top, row " << v;
  }
}

}  // namespace
