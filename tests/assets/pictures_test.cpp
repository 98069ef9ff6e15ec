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

// The game shades the backdrop flat by 32-pixel cells; the pictures sink
// along every cell border so that the step between two cells falls between
// dim pixels, where it hardly shows, but by a tenth or so only: deeper, the
// borders draw a grid over the field, plain where the lighting is even (the
// pause picture).
TEST(Pictures, BackgroundsDimSoftlyAlongTheCellBorders) {
  for (AtlasPicture pic : {kPicBackground1, kPicBackground2}) {
    const TgaImage &image = AtlasImage(pic);
    double border = 0, middle = 0;
    for (int i = 0; i < 512; i++)
      for (int cell = 0; cell < 16; cell++) {
        const int edge = cell * 32;
        border += Luma(PixelAt(image, edge, i)) + Luma(PixelAt(image, (edge + 511) % 512, i)) +
                  Luma(PixelAt(image, i, edge)) + Luma(PixelAt(image, i, (edge + 511) % 512));
        middle += Luma(PixelAt(image, edge + 15, i)) + Luma(PixelAt(image, edge + 16, i)) +
                  Luma(PixelAt(image, i, edge + 15)) + Luma(PixelAt(image, i, edge + 16));
      }
    EXPECT_LT(border, middle * 0.96) << kAtlasPictures[pic].file;
    EXPECT_GT(border, middle * 0.85) << kAtlasPictures[pic].file;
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

// Explosions are twenty 3 by 3 chips cut 20 pixels in from each alien's
// top-left corner and added onto the screen. The patch is a spark: a
// white-hot middle (piled up at the kill, the chips flash white) in a ring of
// the alien's own colour at full saturation and brightness (a whitish ring
// turns to khaki as the chips fade, a dull one is lost on the backdrop).
TEST(Pictures, ParticlePatchOfEveryAlienIsASpark) {
  const TgaImage &image = AtlasImage(kPicSprites);
  for (int kind = 0; kind < 12; kind++) {
    const AtlasElement &e = kAtlas[kAlien0 + kind];
    Colour ring = {0, 0, 0};
    for (int dy = 0; dy < 3; dy++)
      for (int dx = 0; dx < 3; dx++) {
        const int x = e.rect.x1 + 20 + dx, y = e.rect.y1 + 20 + dy;
        const Pixel p = PixelAt(image, x, y);
        const int top = std::max({p.r, p.g, p.b}), bottom = std::min({p.r, p.g, p.b});
        EXPECT_EQ(p.a, 255) << e.name << " at " << x << "," << y;
        if (dx == 1 && dy == 1) {
          EXPECT_GE(bottom, 245) << e.name << ": the middle is not white-hot";
          continue;
        }
        EXPECT_GE(top, 240) << e.name << " at " << x << "," << y;
        EXPECT_LE(bottom, top / 10) << e.name << " at " << x << "," << y << ": not saturated";
        ring.r += p.r, ring.g += p.g, ring.b += p.b;
      }
    EXPECT_GT(Dot(Chroma(ring), Chroma(MeanInk(e))), 0.8) << e.name << ": patch off colour";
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

bool IsBright(Pixel p) { return p.a >= 200 && Luma(p) >= 160; }

// Pixels of the element that pass the test.
template <typename Test>
int CountPixels(const AtlasElement &e, Test test) {
  const TgaImage &image = AtlasImage(e.picture);
  int n = 0;
  for (int y = e.rect.y1; y < e.rect.y2; y++)
    for (int x = e.rect.x1; x < e.rect.x2; x++) n += test(PixelAt(image, x, y));
  return n;
}

// The ship, its shots and its trail share a hue that no alien has, and the
// ship alone has a solid white body.
TEST(Pictures, TheShipIsThePlayersOwn) {
  const Colour ship = Chroma(MeanInk(kAtlas[kShip]));
  for (int kind = 0; kind < 12; kind++)
    EXPECT_LT(Dot(ship, Chroma(MeanInk(kAtlas[kAlien0 + kind]))), 0.85) << "kind " << kind;
  for (AtlasId id : {kHeroShot, kTrailPuff})
    EXPECT_GT(Dot(ship, Chroma(MeanInk(kAtlas[id]))), 0.9) << kAtlas[id].name;
  auto white = [](Pixel p) { return p.a == 255 && std::min({p.r, p.g, p.b}) >= 220; };
  const int body = CountPixels(kAtlas[kShip], white);
  EXPECT_GE(body, 150);
  for (int kind = 0; kind < 12; kind++)
    EXPECT_LT(CountPixels(kAtlas[kAlien0 + kind], white), body / 3) << "kind " << kind;
}

// Within a family the tougher kind covers clearly more of its rectangle.
TEST(Pictures, TougherKindsOfAFamilyAreLarger) {
  const int steps[][2] = {{3, 4}, {4, 5}, {6, 7}, {7, 8}, {9, 11}};
  for (const auto &step : steps) {
    const int weak = CountPixels(kAtlas[kAlien0 + step[0]], IsInk);
    const int tough = CountPixels(kAtlas[kAlien0 + step[1]], IsInk);
    EXPECT_GT(tough, weak * 115 / 100) << "kinds " << step[0] << " and " << step[1];
  }
}

// The mean brightness of an element's ink.
double MeanInkLuma(const AtlasElement &e) {
  const TgaImage &image = AtlasImage(e.picture);
  double sum = 0;
  int n = 0;
  for (int y = e.rect.y1; y < e.rect.y2; y++)
    for (int x = e.rect.x1; x < e.rect.x2; x++)
      if (IsInk(PixelAt(image, x, y))) sum += Luma(PixelAt(image, x, y)), n++;
  return n > 0 ? sum / n : 0;
}

// Brightness tells the tiers of a family apart too: each kind is brighter
// than the one below it, the weakest clearly dimmer than the toughest and
// with no white in its lines (only its sparks' white-hot middles, one or
// two pixels), the toughest with a white-hot core.
TEST(Pictures, TougherKindsOfAFamilyAreBrighter) {
  const std::vector<std::vector<int>> families = {{3, 4, 5}, {6, 7, 8}, {9, 11}};
  auto whiteHot = [](Pixel p) { return p.a == 255 && std::min({p.r, p.g, p.b}) >= 235; };
  for (const std::vector<int> &kinds : families) {
    const AtlasElement &weakest = kAtlas[kAlien0 + kinds.front()];
    const AtlasElement &toughest = kAtlas[kAlien0 + kinds.back()];
    for (size_t i = 1; i < kinds.size(); i++)
      EXPECT_GT(MeanInkLuma(kAtlas[kAlien0 + kinds[i]]),
                MeanInkLuma(kAtlas[kAlien0 + kinds[i - 1]]) + 5)
          << "kinds " << kinds[i - 1] << " and " << kinds[i];
    EXPECT_LT(MeanInkLuma(weakest), MeanInkLuma(toughest) * 0.88) << weakest.name;
    EXPECT_LE(CountPixels(weakest, whiteHot), 2) << weakest.name;
    EXPECT_GE(CountPixels(toughest, whiteHot), 5) << toughest.name;
  }
}

// Aliens and the ship are drawn turned with nearest sampling: a line whose
// solid core is under two pixels wide breaks into beads that crawl as it
// turns. Nearly every core pixel (opaque and bright, as the weakest tier's
// dimmed lines are) must lie in a solid 2 by 2 block.
TEST(Pictures, TurnedSpritesHaveLinesAtLeastTwoPixelsWide) {
  std::vector<AtlasId> ids = {kShip};
  for (int kind = 0; kind < 12; kind++) ids.push_back((AtlasId)(kAlien0 + kind));
  for (AtlasId id : ids) {
    const AtlasElement &e = kAtlas[id];
    const TgaImage &image = AtlasImage(e.picture);
    auto core = [&](int x, int y) {
      if (x < e.rect.x1 || y < e.rect.y1 || x >= e.rect.x2 || y >= e.rect.y2) return false;
      const Pixel p = PixelAt(image, x, y);
      return p.a >= 250 && std::max({p.r, p.g, p.b}) >= 170;
    };
    int cores = 0, held = 0;
    for (int y = e.rect.y1; y < e.rect.y2; y++)
      for (int x = e.rect.x1; x < e.rect.x2; x++) {
        if (!core(x, y)) continue;
        cores++;
        bool inBlock = false;
        for (int dy = -1; dy <= 0; dy++)
          for (int dx = -1; dx <= 0; dx++)
            inBlock = inBlock || (core(x + dx, y + dy) && core(x + dx + 1, y + dy) &&
                                  core(x + dx, y + dy + 1) && core(x + dx + 1, y + dy + 1));
        held += inBlock;
      }
    EXPECT_GE(cores, 40) << e.name;
    EXPECT_GE(held, cores * 95 / 100) << e.name << ": " << held << " of " << cores;
  }
}

// Alien shots: one hostile colour for all three looks, far from the ship's,
// and a white-hot core that fills much of the 12 by 12 cell (the backdrop's
// stars are single whitish pixels).
TEST(Pictures, AlienShotsShareOneHostileColourWithABrightCore) {
  const Colour first = Chroma(MeanInk(kAtlas[kAlienShot0]));
  EXPECT_LT(Dot(first, Chroma(MeanInk(kAtlas[kShip]))), 0.6);
  for (int look = 0; look < 3; look++) {
    const AtlasElement &e = kAtlas[kAlienShot0 + look];
    EXPECT_GT(Dot(first, Chroma(MeanInk(e))), 0.98) << e.name;
    EXPECT_GE(CountPixels(e, IsInk), 144 / 2) << e.name;
    EXPECT_GE(CountPixels(e,
                          [](Pixel p) {
                            return p.a == 255 && std::min({p.r, p.g, p.b}) >= 200;
                          }),
              16)
        << e.name;
  }
}

// Score popups: bright digits, every bright pixel ringed by opaque dark
// ones, never by the see-through picture around them.
TEST(Pictures, PopupDigitsAreBrightWithADarkOutline) {
  const TgaImage &image = AtlasImage(kPicSprites);
  for (int d = 0; d < 10; d++) {
    const AtlasElement &e = kAtlas[kPopupDigit0 + d];
    int bright = 0;
    for (int y = e.rect.y1; y < e.rect.y2; y++)
      for (int x = e.rect.x1; x < e.rect.x2; x++) {
        const Pixel p = PixelAt(image, x, y);
        if (!(p.a == 255 && Luma(p) >= 200)) continue;
        bright++;
        for (const auto &n : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
          const Pixel q = PixelAt(image, n.first, n.second);
          EXPECT_TRUE(q.a == 255 && (Luma(q) >= 200 || Luma(q) < 40))
              << e.name << ": bright pixel " << x << "," << y << " meets an unlit one";
        }
      }
    EXPECT_GE(bright, 6) << e.name;
  }
}

// The rows of an element that hold some pixel passing the test, in its
// own order (stored rows, or screen rows of a turned label).
template <typename Test>
std::pair<int, int> RowSpan(const AtlasElement &e, Test test) {
  const TgaImage &image = AtlasImage(e.picture);
  int first = 1 << 30, last = -1;
  for (int y = e.rect.y1; y < e.rect.y2; y++)
    for (int x = e.rect.x1; x < e.rect.x2; x++)
      if (test(PixelAt(image, x, y))) {
        const int row = e.layout == kLayoutTurned ? x - e.rect.x1 : y - e.rect.y1;
        first = std::min(first, row), last = std::max(last, row);
      }
  return {first, last};
}

// One size of letter for every menu item, plain and lit, whatever its
// length, and one for every options label, whatever the height of its strip.
TEST(Pictures, MenuItemsAndOptionLabelsShareTheirLetterHeight) {
  // Plain against plain and lit against lit: the lit ones glow wider.
  for (AtlasId play : {kMenuPlay, kMenuPlayLit}) {
    const auto first = RowSpan(kAtlas[play], IsBright);
    for (int item = 1; item < 3; item++) {  // the tail of QUIT's Q hangs below the line
      const auto span = RowSpan(kAtlas[play + item], IsBright);
      EXPECT_NEAR(span.second - span.first, first.second - first.first, 1)
          << kAtlas[play + item].name;
    }
  }
  const auto sound = RowSpan(kAtlas[kMenuSoundLabel], IsBright);
  for (AtlasId id : {kMenuMusicLabel, kMenuResetLabel, kMenuResetLabelLit}) {
    const auto span = RowSpan(kAtlas[id], IsBright);
    EXPECT_NEAR(span.second - span.first, sound.second - sound.first, 1) << kAtlas[id].name;
  }
}

// The high-score panel draws its rows 15 pixels apart with glyphs 18 high:
// the ink of a digit must keep to 14 rows for neighbouring rows not to touch.
TEST(Pictures, HighScoreDigitsClearTheNextRow) {
  for (int d = 0; d <= 10; d++) {
    const AtlasElement &e = kAtlas[kMenuDigit0 + d];
    const auto span = RowSpan(e, IsInk);
    EXPECT_LE(span.second - span.first + 1, 14) << e.name;
  }
}

// The HUD is drawn at half to six tenths opacity: its letters have a white
// core, the brightest the picture can give.
TEST(Pictures, HudLettersHaveWhiteCores) {
  std::vector<AtlasId> ids = {kLivesLabel, kWaveLabel};
  for (int d = 0; d < 10; d++) ids.push_back((AtlasId)(kHudDigit0 + d));
  for (AtlasId id : ids) {
    const AtlasElement &e = kAtlas[id];
    const int white = CountPixels(e, [](Pixel p) {
      return p.a == 255 && std::min({p.r, p.g, p.b}) >= 245;
    });
    EXPECT_GE(white, CountPixels(e, IsInk) / 6) << e.name;
  }
}

// The pause sign and the shell labels are the HUD's look at 7 to 9 rows:
// white letters five rows high whose stems are two pixels wide (a one-pixel
// hairline is the thin face they replaced), every white pixel edged in cyan
// or in more white, never in the see-through picture.
TEST(Pictures, SmallSignsHaveBoldWhiteLettersWithACyanEdge) {
  for (AtlasId id : {kPauseSign, kPopupPower, kPopupSpeed, kPopupLife}) {
    const AtlasElement &e = kAtlas[id];
    const TgaImage &image = AtlasImage(e.picture);
    auto white = [&](int x, int y) {
      if (x < e.rect.x1 || y < e.rect.y1 || x >= e.rect.x2 || y >= e.rect.y2) return false;
      const Pixel p = PixelAt(image, x, y);
      return p.a == 255 && std::min({p.r, p.g, p.b}) >= 245;
    };
    int count = 0, hairlines = 0, unedged = 0;
    for (int y = e.rect.y1; y < e.rect.y2; y++)
      for (int x = e.rect.x1; x < e.rect.x2; x++) {
        if (!white(x, y)) continue;
        count++;
        hairlines += !white(x - 1, y) && !white(x + 1, y);
        for (const auto &n : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
          if (white(n.first, n.second)) continue;
          const bool inside = n.first >= e.rect.x1 && n.second >= e.rect.y1 &&
                              n.first < e.rect.x2 && n.second < e.rect.y2;
          const Pixel q = inside ? PixelAt(image, n.first, n.second) : Pixel{0, 0, 0, 0};
          unedged += !(q.a == 255 && q.b > q.r + 60 && q.g > q.r + 40 && Luma(q) < 160);
        }
      }
    EXPECT_GE(count, 40) << e.name;
    EXPECT_EQ(hairlines, 0) << e.name << ": strokes under two pixels wide";
    EXPECT_EQ(unedged, 0) << e.name << ": white pixels without the cyan edge";
    const auto rows = RowSpan(e, [](Pixel p) {
      return p.a == 255 && std::min({p.r, p.g, p.b}) >= 245;
    });
    EXPECT_EQ(rows.second - rows.first + 1, 5) << e.name;
  }
}

// The life icons are drawn 6 pixels apart: each ship keeps to five columns,
// so that a dark column parts it from the next, and has the ship's white
// hull and gold outline.
TEST(Pictures, LifeIconsKeepApartAtTheirSpacing) {
  const AtlasElement &e = kAtlas[kLifeIcon];
  const TgaImage &image = AtlasImage(e.picture);
  int first = e.rect.x2, last = -1, hull = 0, gold = 0;
  for (int y = e.rect.y1; y < e.rect.y2; y++)
    for (int x = e.rect.x1; x < e.rect.x2; x++) {
      const Pixel p = PixelAt(image, x, y);
      if (!(p.a == 255 && Luma(p) >= 120)) continue;
      first = std::min(first, x), last = std::max(last, x);
      hull += std::min({p.r, p.g, p.b}) >= 220;
      gold += p.r >= 230 && p.b < 120;
    }
  EXPECT_LE(last - first + 1, 5);
  EXPECT_GE(hull, 5);
  EXPECT_GE(gold, 10);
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
