// The SDL kit on SDL's offscreen video driver (Mesa through EGL): what the
// GL renderer puts in the frame, read back pixel by pixel, how it batches,
// and how SDL events reach the key state and the window's messages.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/gl_renderer.h"
#include "kit/internal/input_state.h"
#include "kit/internal/sdl_window.h"
#include "kit/internal/window_fit.h"
#include "kit/internal/window_state.h"
#include "sdl/sdl_fixture.h"
#include "support/kit_messages.h"
#include "support/test_support.h"
#include "support/tga_file.h"

GameWindow *OpenSdlTestWindow() {
  static GameWindow *window = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameWindow *w = new GameWindow();
    return w->Create(480, 480, 16, true, "Quilbara") ? w : nullptr;
  }();
  return window;
}

namespace {

struct Rgb {
  int r, g, b;
};

GameWindow *OpenWindow() { return OpenSdlTestWindow(); }

// A picture made straight from pixels, rows from the top.
struct Picture {
  KGraphic graphic;
  Picture(int width, int height, const std::vector<uint8_t> &rgba) {
    graphic.texture = BackendTextureCreate(rgba.data(), width, height, "test");
    graphic.width = width;
    graphic.height = height;
  }
};

// One pixel of the picture drawn so far (before the flip), top-left origin.
Rgb PixelAt(int x, int y) {
  BackendFlushDraws();
  uint8_t p[4] = {};
  glReadPixels(x, 479 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return Rgb{p[0], p[1], p[2]};
}

void Clear(float r, float g, float b) { KGraphic::FillRect(0, 0, 480, 480, r, g, b, 1.0f); }

#define EXPECT_RGB_NEAR(actual, er, eg, eb, tolerance) \
  do {                                                 \
    Rgb a_ = (actual);                                 \
    EXPECT_NEAR(a_.r, (er), (tolerance));              \
    EXPECT_NEAR(a_.g, (eg), (tolerance));              \
    EXPECT_NEAR(a_.b, (eb), (tolerance));              \
  } while (0)

class SdlKit : public ::testing::Test {
 protected:
  void SetUp() override {
    window = OpenWindow();
    ASSERT_NE(window, nullptr) << "no OpenGL context on the offscreen driver";
    window->ResetView();
    drawList.count = 0;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SdlInputReset();
    windowState.callback = nullptr;
    windowState.quitRequested = false;
    windowState.fade = 1.0f;
    sdlWindow.focused = true;
    sdlWindow.minimized = false;
  }
  void TearDown() override {
    BackendFlushDraws();
    GlRendererEndFrame();
    windowState.callback = nullptr;
  }
  GameWindow *window = nullptr;
};

// A 2 by 2 picture with a colour in each corner: top-left red, top-right
// green, bottom-left blue, bottom-right white.
std::vector<uint8_t> Corners() {
  return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

TEST_F(SdlKit, PicturesLandTheRightWayRoundAndMirrored) {
  Picture picture(2, 2, Corners());
  Clear(0, 0, 0);
  picture.graphic.DrawRegion(0, 0, 2, 2, 10, 10, false, false);
  picture.graphic.DrawRegion(0, 0, 2, 2, 20, 10, true, false);
  picture.graphic.DrawRegion(0, 0, 2, 2, 30, 10, false, true);
  struct Case {
    int x, y;
    Rgb want;
  } cases[] = {
      {10, 10, {255, 0, 0}},
      {11, 10, {0, 255, 0}},
      {10, 11, {0, 0, 255}},
      {11, 11, {255, 255, 255}},
      // flipX: right column first
      {20, 10, {0, 255, 0}},
      {21, 10, {255, 0, 0}},
      // flipY: bottom row first
      {30, 10, {0, 0, 255}},
      {30, 11, {255, 0, 0}},
      // nothing drawn beside the pictures
      {12, 10, {0, 0, 0}},
      {10, 12, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    Rgb got = PixelAt(c.x, c.y);
    EXPECT_EQ(got.r, c.want.r) << c.x << "," << c.y;
    EXPECT_EQ(got.g, c.want.g) << c.x << "," << c.y;
    EXPECT_EQ(got.b, c.want.b) << c.x << "," << c.y;
  }
}

TEST_F(SdlKit, BlendModesAndTint) {
  // One texel of colour (200, 100, 40) at half alpha, over a (40, 80, 120) ground.
  Picture picture(1, 1, {200, 100, 40, 128});
  const float a = 128.0f / 255.0f;
  struct Case {
    const char *what;
    bool alphaCall;  // DrawRegionAlpha, else the opaque DrawRegion
    bool normal;     // the picture's mode
    float tint[4];
    Rgb want;
  } cases[] = {
      {"opaque ignores alpha", false, true, {1, 1, 1, 1}, {200, 100, 40}},
      {"opaque ignores additive mode", false, false, {1, 1, 1, 1}, {200, 100, 40}},
      {"normal",
       true,
       true,
       {1, 1, 1, 1},
       {int(200 * a + 40 * (1 - a)), int(100 * a + 80 * (1 - a)), int(40 * a + 120 * (1 - a))}},
      {"additive",
       true,
       false,
       {1, 1, 1, 1},
       {int(40 + 200 * a), int(80 + 100 * a), int(120 + 40 * a)}},
      {"tinted opaque", false, true, {0.5f, 1, 0, 1}, {100, 100, 0}},
      {"tint alpha scales the blend", true, true, {1, 1, 1, 0}, {40, 80, 120}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Clear(40 / 255.0f, 80 / 255.0f, 120 / 255.0f);
    picture.graphic.SetAlphaBlend(c.normal);
    SetCurrentColor(c.tint[0], c.tint[1], c.tint[2], c.tint[3]);
    if (c.alphaCall) {
      picture.graphic.DrawRegionAlpha(0, 0, 1, 1, 50, 50, false, false);
    } else {
      picture.graphic.DrawRegion(0, 0, 1, 1, 50, 50, false, false);
    }
    SetCurrentColor(1, 1, 1, 1);
    EXPECT_RGB_NEAR(PixelAt(50, 50), c.want.r, c.want.g, c.want.b, 2);
  }
}

TEST_F(SdlKit, SmoothPicturesAtTheirOwnSizeShowEachTexelAndOpaquePartsCoverWhatIsUnder) {
  // A 16 by 16 picture of varied opaque texels, with one see-through column
  // at x 12.
  std::vector<uint8_t> rgba(16 * 16 * 4);
  for (int i = 0; i < 16 * 16; i++) {
    rgba[i * 4] = uint8_t(i * 37), rgba[i * 4 + 1] = uint8_t(i * 11);
    rgba[i * 4 + 2] = uint8_t(255 - i), rgba[i * 4 + 3] = (i % 16) == 12 ? 0 : 255;
  }
  Picture picture(16, 16, rgba);
  KGraphic &g = picture.graphic;
  g.SetSmoothing(true);
  auto texel = [&](int x, int y) {
    const uint8_t *t = &rgba[(y * 16 + x) * 4];
    return Rgb{t[0], t[1], t[2]};
  };
  Clear(0, 0.5f, 0);
  g.DrawRegionAlpha(0, 0, 10, 16, 40, 40, false, false);  // opaque texels only
  g.DrawRegionAlpha(0, 0, 10, 16, 60, 40, true, false);   // mirrored
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 10; x++) {
      Rgb want = texel(x, y), got = PixelAt(40 + x, 40 + y), mirrored = PixelAt(69 - x, 40 + y);
      ASSERT_EQ(got.r, want.r) << x << "," << y;
      ASSERT_EQ(got.g, want.g) << x << "," << y;
      ASSERT_EQ(got.b, want.b) << x << "," << y;
      ASSERT_EQ(mirrored.r, want.r) << x << "," << y;
    }
  }
  // Through the see-through column the ground shows; at half vertex alpha
  // an opaque texel is blended.
  Clear(0, 0.5f, 0);
  g.DrawRegionAlpha(8, 0, 16, 16, 40, 40, false, false);
  EXPECT_RGB_NEAR(PixelAt(44, 45), 0, 128, 0, 1);
  SetCurrentColor(1, 1, 1, 0.5f);
  g.DrawRegionAlpha(0, 0, 4, 4, 80, 80, false, false);
  SetCurrentColor(1, 1, 1, 1);
  Rgb t = texel(1, 1);
  EXPECT_RGB_NEAR(PixelAt(81, 81), t.r / 2, (t.g + 128) / 2, t.b / 2, 2);
  g.SetSmoothing(false);

  // Stretched with filtering, the last opaque column takes some of the
  // see-through one beside it, so the black ground shows through there.
  std::vector<uint8_t> white(16 * 4, 255);
  white[8 * 4 + 3] = 0;
  Picture strip(16, 1, white);
  strip.graphic.SetSmoothing(true);
  Clear(0, 0, 0);
  strip.graphic.DrawWarpedRegion(4, 0, 8, 0, 8, 1, 4, 1, 100, 100, 140, 100, 140, 101, 100, 101);
  EXPECT_EQ(PixelAt(110, 100).r, 255);
  EXPECT_LT(PixelAt(139, 100).r, 250);
}

TEST_F(SdlKit, FilteringAndWrap) {
  // Black and white side by side, stretched to 20 pixels.
  Picture picture(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
  KGraphic &g = picture.graphic;
  auto stretch = [&](float sx2) {
    g.DrawWarpedRegion(0, 0, sx2, 0, sx2, 1, 0, 1, 100, 100, 120, 100, 120, 101, 100, 101);
  };
  Clear(0.5f, 0, 0);
  stretch(2);
  // Nearest: only black and white, the change halfway.
  EXPECT_EQ(PixelAt(104, 100).r, 0);
  EXPECT_EQ(PixelAt(109, 100).r, 0);
  EXPECT_EQ(PixelAt(110, 100).r, 255);
  EXPECT_EQ(PixelAt(115, 100).r, 255);

  g.SetSmoothing(true);
  stretch(2);
  int middle = PixelAt(110, 100).r;
  EXPECT_GT(middle, 40);
  EXPECT_LT(middle, 215);
  g.SetSmoothing(false);

  // Twice the picture across: clamped, the right half stays white; wrapped,
  // it starts over with black.
  stretch(4);
  EXPECT_EQ(PixelAt(112, 100).r, 255);
  EXPECT_EQ(PixelAt(117, 100).r, 255);
  g.SetTextureRepeat(true);
  stretch(4);
  EXPECT_EQ(PixelAt(112, 100).r, 0);
  EXPECT_EQ(PixelAt(117, 100).r, 255);
}

TEST_F(SdlKit, LinesAreOnePixelOnTheirRowAndFillsCoverTheirRectangle) {
  Clear(0, 0, 0);
  KGraphic::DrawLine(200, 300, 220, 300, 1, 1, 1, 1);
  KGraphic::DrawLine(250, 300, 250, 320, 0, 1, 0, 1);
  KGraphic::FillRect(300, 300, 310, 305, 0, 0, 1, 1);
  EXPECT_EQ(PixelAt(205, 300).r, 255);
  EXPECT_EQ(PixelAt(215, 300).r, 255);
  EXPECT_EQ(PixelAt(205, 299).r, 0);
  EXPECT_EQ(PixelAt(205, 301).r, 0);
  // Both pixels it names, and nothing past them.
  EXPECT_EQ(PixelAt(200, 300).r, 255);
  EXPECT_EQ(PixelAt(220, 300).r, 255);
  EXPECT_EQ(PixelAt(199, 300).r, 0);
  EXPECT_EQ(PixelAt(221, 300).r, 0);
  EXPECT_EQ(PixelAt(250, 310).g, 255);
  EXPECT_EQ(PixelAt(249, 310).g, 0);
  EXPECT_EQ(PixelAt(251, 310).g, 0);
  EXPECT_EQ(PixelAt(300, 300).b, 255);
  EXPECT_EQ(PixelAt(309, 304).b, 255);
  EXPECT_EQ(PixelAt(310, 304).b, 0);
  EXPECT_EQ(PixelAt(309, 305).b, 0);
}

// A slanted line is smoothed, not stepped: across each column it spreads
// over the pixels it passes, in all about as bright as the column's share
// of a one-pixel line of its slope (1 / cos of its angle; a pixel's share is
// taken from its centre's distance, so a column can be some way off), and
// lights nothing a pixel or more from its middle.
TEST_F(SdlKit, SlantedLinesAreSmoothedAndKeepTheirBrightness) {
  struct Case {
    float dx, dy;  // from (100, 200)
  } cases[] = {{200, 0}, {200, 50}, {200, 120}, {200, 200}};
  for (const Case &c : cases) {
    Clear(0, 0, 0);
    KGraphic::DrawLine(100, 200, 100 + c.dx, 200 + c.dy, 1, 1, 1, 1);
    const float slope = c.dy / c.dx, expected = std::sqrt(1 + slope * slope);
    int partial = 0;
    for (int x = 120; x < 280; x++) {
      // The line's middle in this column's pixel centre.
      const float middle = 200.5f + slope * (x + 0.5f - 100.5f);
      float sum = 0;
      for (int y = int(middle) - 4; y <= int(middle) + 4; y++) {
        const int level = PixelAt(x, y).r;
        const float across = std::fabs(y + 0.5f - middle) / expected;
        if (across >= 1.0f) {
          EXPECT_EQ(level, 0) << c.dy << ": " << x << "," << y;
        }
        if (level > 0 && level < 255) partial++;
        sum += level / 255.0f;
      }
      EXPECT_NEAR(sum, expected, 0.15f * expected)
          << "slope " << c.dy << "/" << c.dx << ", column " << x;
    }
    if (c.dy != 0) {
      EXPECT_GT(partial, 100) << c.dy << ": a stepped line has no partial pixels";
    }
  }
}

TEST_F(SdlKit, GrabbedScreenDrawsBackUprightAndOpaque) {
  Clear(0, 0, 0);
  KGraphic::FillRect(0, 0, 480, 240, 1, 0, 0, 1);
  KGraphic::FillRect(0, 240, 480, 480, 0, 0, 1, 1);
  KGraphic::FillRect(0, 0, 10, 10, 0, 1, 0, 0.5f);
  KGraphic grab;
  ASSERT_TRUE(grab.GrabScreen());
  EXPECT_EQ(grab.width, 480);
  EXPECT_EQ(grab.height, 480);

  Clear(1, 1, 1);
  grab.DrawRegionAlpha(0, 0, 480, 480, 0, 0, false, false);
  EXPECT_RGB_NEAR(PixelAt(100, 100), 255, 0, 0, 0);
  EXPECT_RGB_NEAR(PixelAt(100, 400), 0, 0, 255, 0);
  EXPECT_RGB_NEAR(PixelAt(5, 5), 128, 128, 0, 2);
  // A part of it, as the pause screen may draw.
  Clear(1, 1, 1);
  grab.DrawRegion(0, 230, 20, 250, 60, 60, false, false);
  EXPECT_RGB_NEAR(PixelAt(60, 60), 255, 0, 0, 0);
  EXPECT_RGB_NEAR(PixelAt(60, 79), 0, 0, 255, 0);
}

// A long session loads and frees pictures over and over (the menu picture
// after each game, one grab per pause); Mesa never hands a freed texture name
// out again, so later pictures get ever larger names. They must still draw
// as the first ones do: a grab upright, a picture with see-through texels
// blended.
TEST_F(SdlKit, PicturesStillDrawRightAfterThousandsHaveComeAndGone) {
  const std::vector<uint8_t> texel = {255, 255, 255, 255};
  for (int i = 0; i < 5000; i++) {
    BackendTextureDestroy(BackendTextureCreate(texel.data(), 1, 1, "churn"));
  }
  Clear(0, 0, 0);
  KGraphic::FillRect(0, 0, 480, 240, 1, 0, 0, 1);
  KGraphic::FillRect(0, 240, 480, 480, 0, 0, 1, 1);
  KGraphic grab;
  ASSERT_TRUE(grab.GrabScreen());
  ASSERT_GE(grab.texture, 4096u) << "this GL reuses texture names; nothing to show here";
  Clear(1, 1, 1);
  grab.DrawRegion(0, 0, 480, 480, 0, 0, false, false);
  EXPECT_RGB_NEAR(PixelAt(100, 100), 255, 0, 0, 0);
  EXPECT_RGB_NEAR(PixelAt(100, 400), 0, 0, 255, 0);

  // Half-transparent green over red, drawn blended.
  Picture half(1, 1, {0, 255, 0, 128});
  Clear(1, 0, 0);
  half.graphic.DrawRegionAlpha(0, 0, 1, 1, 10, 10, false, false);
  EXPECT_RGB_NEAR(PixelAt(10, 10), 127, 128, 0, 2);
}

// Pictures from files arrive a band of rows at a time: every texel lands where
// it belongs whichever way the file runs, and the opacity and see-through
// maps made band by band keep blended draws right (a wrong map would trim
// visible texels or take blended ones for opaque).
TEST_F(SdlKit, PicturesFromFilesLoadBandByBand) {
  const std::string folder = MakeTempFolder();
  struct Case {
    int width, height;
    bool rle, topLeft;
  } cases[] = {{70, 150, true, false}, {33, 65, false, true}, {200, 1, true, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const TgaTestPicture f = MakeTgaTestPicture(c.width, c.height, c.rle, c.topLeft);
    const std::string path = folder + "/picture.tga";
    ASSERT_TRUE(SaveTgaTestFile(path, f.file));

    KGraphic picture;
    ASSERT_TRUE(picture.LoadPicture(path.c_str(), true, true));
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    Clear(0.2f, 0.4f, 0.6f);
    const int ground[3] = {51, 102, 153};
    picture.DrawRegion(0, 0, float(c.width), float(c.height), 0, 0, false, false);
    picture.DrawRegionAlpha(0, 0, float(c.width), float(c.height), 240, 0, false, false);
    BackendFlushDraws();
    std::vector<uint8_t> frame(480 * 480 * 4);
    glReadPixels(0, 0, 480, 480, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    int wrong = 0;
    for (int y = 0; y < c.height; y++) {
      for (int x = 0; x < c.width; x++) {
        const uint8_t *texel = &f.rgba[(size_t(y) * c.width + x) * 4];
        const uint8_t *plain = &frame[(size_t(479 - y) * 480 + x) * 4];
        const uint8_t *blended = &frame[(size_t(479 - y) * 480 + 240 + x) * 4];
        for (int k = 0; k < 3; k++) {
          int want = (texel[k] * texel[3] + ground[k] * (255 - texel[3]) + 127) / 255;
          if (plain[k] != texel[k] || std::abs(blended[k] - want) > 1) wrong++;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  std::remove((folder + "/picture.tga").c_str());
  std::remove(folder.c_str());
}

// A picture whose used part leaves much of it transparent black is stored as
// that part alone on a software renderer, and draws exactly as the whole
// picture does: at its own size, turned, zoomed, warped, smoothed or not,
// tinted, from rectangles that reach into the black and past the picture's
// edge, and, once it is asked to wrap, wrapped.
TEST_F(SdlKit, APictureStoredAsItsUsedPartDrawsAsTheWholeDoes) {
  const int size = 512, usedW = 200, usedH = 150;
  std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
  const TgaTestPicture used = MakeTgaTestPicture(usedW, usedH, true, false);
  for (int y = 0; y < usedH; y++) {
    std::copy_n(&used.rgba[size_t(y) * usedW * 4], usedW * 4, &rgba[size_t(y) * size * 4]);
  }
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/used.tga";
  ASSERT_TRUE(SaveTgaTestFile(path, TgaTestFile(rgba, size, size, true, false)));
  KGraphic part;
  ASSERT_TRUE(part.LoadPicture(path.c_str(), true, true));
  Picture whole(size, size, rgba);
  int storedW = 0, storedH = 0;
  ASSERT_TRUE(GlRendererStoredSize(part.texture, &storedW, &storedH));
  const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
  if (IsSoftwareRenderer(renderer)) {
    EXPECT_EQ(storedW, usedW + 1);
    EXPECT_EQ(storedH, usedH + 1);
  }

  auto draw = [](KGraphic &picture, bool smooth, uint32_t seed) {
    picture.SetSmoothing(smooth);
    Clear(0.1f, 0.2f, 0.3f);
    picture.DrawRegion(0, 0, 480, 480, 0, 0, false, false);
    auto next = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 8) % uint32_t(n));
    };
    for (int i = 0; i < 60; i++) {
      // A third of the rectangles around the used part's far corner.
      float x1 = i % 3 == 0 ? 150 + next(100) : next(560) - 20;
      float y1 = i % 3 == 0 ? 100 + next(100) : next(560) - 20;
      float x2 = x1 + 1 + next(300), y2 = y1 + 1 + next(300);
      picture.SetAlphaBlend(i % 4 != 0);
      SetCurrentColor(1.0f, 0.9f, 0.8f, 0.3f + 0.7f * (i % 5) / 4.0f);
      switch (i % 4) {
        case 0:
          picture.DrawRegionAlpha(x1, y1, x2, y2, short(next(480) - 40), short(next(480) - 40),
                                  i % 8 == 0, false);
          break;
        case 1:
          picture.DrawRegionTransformed(x1, y1, x2, y2, short(next(400)), short(next(400)),
                                        float(next(360)), 0.3f + next(300) / 100.0f,
                                        0.2f + next(80) / 100.0f, false, i % 8 == 1);
          break;
        case 2: {
          float dx = float(next(300)), dy = float(next(300));
          picture.DrawWarpedRegion(x1, y1, x2, y1, x2, y2, x1, y2, dx, dy, dx + 150 + next(20),
                                   dy + next(9), dx + 140, dy + 130 + next(30), dx - next(9),
                                   dy + 120);
          break;
        }
        default:
          picture.DrawRegion(x1, y1, x2, y2, short(next(480)), short(next(480)), false, false);
      }
    }
    picture.SetAlphaBlend(true);
    SetCurrentColor(1, 1, 1, 1);
    BackendFlushDraws();
    std::vector<uint8_t> frame(480 * 480 * 4);
    glReadPixels(0, 0, 480, 480, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    return frame;
  };
  auto differing = [](const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 4) n += std::memcmp(&a[i], &b[i], 4) != 0;
    return n;
  };
  for (bool smooth : {false, true}) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(smooth ? "smooth" : "nearest") + ", seed " + std::to_string(seed));
      EXPECT_EQ(differing(draw(part, smooth, seed), draw(whole.graphic, smooth, seed)), 0);
    }
  }
  // Wrapping: the stored part becomes the whole picture, the same pixels.
  part.SetTextureRepeat(true);
  whole.graphic.SetTextureRepeat(true);
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "wrapped, smooth" : "wrapped, nearest");
    EXPECT_EQ(differing(draw(part, smooth, 7), draw(whole.graphic, smooth, 7)), 0);
  }
  ASSERT_TRUE(GlRendererStoredSize(part.texture, &storedW, &storedH));
  EXPECT_EQ(storedW, size);
  EXPECT_EQ(storedH, size);

  // A screen grabbed into a picture stored as its used part takes the whole
  // frame, upright.
  KGraphic again;
  ASSERT_TRUE(again.LoadPicture(path.c_str(), true, true));
  Clear(0, 0, 0);
  KGraphic::FillRect(0, 0, 480, 240, 1, 0, 0, 1);
  ASSERT_TRUE(again.GrabScreen());
  ASSERT_TRUE(GlRendererStoredSize(again.texture, &storedW, &storedH));
  EXPECT_GE(storedW, 480);
  Clear(0, 0, 1);
  again.DrawRegion(0, 0, 480, 480, 0, 0, false, false);
  EXPECT_RGB_NEAR(PixelAt(10, 10), 255, 0, 0, 0);
  EXPECT_RGB_NEAR(PixelAt(10, 400), 0, 0, 0, 0);
  std::remove(path.c_str());
  std::remove(folder.c_str());
}

// On a software renderer a picture's storage goes before the next picture is
// made, not at some later frame's draw (the game's pictures loaded beside the
// menu's 4 MB), and what lets it go changes no pixel.
TEST_F(SdlKit, AGonePictureGivesBackItsMemoryBeforeTheNextIsMade) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer keeps freed blocks";
#else
  const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
  if (!IsSoftwareRenderer(renderer)) GTEST_SKIP() << renderer << " frees in its own time";
  auto residentKb = [] {
    long pages = 0, resident = 0;
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1L;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
  };
  auto *big = new Picture(1024, 1024, std::vector<uint8_t>(1024 * 1024 * 4, 200));
  for (int i = 0; i < 3; i++) {
    Clear(0, 0, 0);
    big->graphic.DrawRegion(0, 0, 480, 480, 0, 0, false, false);
    window->FlipFrame(false, true);
  }
  Clear(0.2f, 0.4f, 0.6f);
  BackendFlushDraws();
  const long before = residentKb();
  delete big;
  Picture next(1, 1, {255, 255, 255, 255});
  const long after = residentKb();
  ASSERT_GT(before, 0);
  EXPECT_LE(after, before - 3 * 1024)
      << "resident " << before << " kB before, " << after << " kB after";
  EXPECT_RGB_NEAR(PixelAt(0, 0), 51, 102, 153, 0);
  EXPECT_RGB_NEAR(PixelAt(1, 1), 51, 102, 153, 0);
#endif
}

TEST_F(SdlKit, FadeDarkensTheWholePicture) {
  Clear(1, 1, 1);
  BackendFlushDraws();  // as the flip does: the frame first, then the fade
  GlRendererDrawFade(0.75f);
  EXPECT_RGB_NEAR(PixelAt(0, 0), 64, 64, 64, 2);
  EXPECT_RGB_NEAR(PixelAt(479, 479), 64, 64, 64, 2);
}

TEST_F(SdlKit, DrawCallsOnlyWhenTheStateChanges) {
  Picture a(2, 2, Corners());
  Picture b(2, 2, Corners());
  // Each letter one draw: a, b a quad of picture a or b; A picture a
  // additive; s picture a smoothed and zoomed; S picture a smoothed at its
  // own size, which samples as unsmoothed; f a fill; l a line.
  struct Case {
    const char *steps;
    int drawCalls;
  } cases[] = {
      {"aaaaaaaaaa", 1}, {"aaaaabbbbb", 2}, {"ababababab", 10}, {"aaAAaa", 3}, {"aasaa", 3},
      {"ffff", 1},       {"afa", 3},        {"llll", 1},        {"lfl", 3},    {"aaSaa", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.steps);
    BackendFlushDraws();
    GlRendererEndFrame();
    for (const char *s = c.steps; *s; s++) {
      KGraphic &g = *s == 'b' ? b.graphic : a.graphic;
      g.SetAlphaBlend(*s != 'A');
      g.SetSmoothing(*s == 's' || *s == 'S');
      if (*s == 's') {
        g.DrawRegionTransformed(0, 0, 2, 2, 0, 0, 0.0f, 2.0f, 1.0f, false, false);
      } else if (*s == 'f') {
        KGraphic::FillRect(0, 0, 4, 4, 1, 1, 1, 1);
      } else if (*s == 'l') {
        KGraphic::DrawLine(0, 0, 4, 4, 1, 1, 1, 1);
      } else {
        g.DrawRegionAlpha(0, 0, 2, 2, 0, 0, false, false);
      }
    }
    a.graphic.SetAlphaBlend(true);
    a.graphic.SetSmoothing(false);
    BackendFlushDraws();
    GlRendererEndFrame();
    EXPECT_EQ(glRendererStats.lastFrameDrawCalls, c.drawCalls);
  }
}

// What the window's callback was handed, in order.
std::vector<KitEvent> received;
bool Record(const KitEvent &event) {
  received.push_back(event);
  return true;
}

void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = keycode;
  SDL_PushEvent(&e);
}

void PushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(sdlWindow.window);
  SDL_PushEvent(&e);
}

TEST_F(SdlKit, KeysByPositionOrByLetter) {
  struct Case {
    const char *what;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int key;
  } cases[] = {
      {"arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, kKeyLeft},
      {"arrow", SDL_SCANCODE_DOWN, SDLK_DOWN, kKeyDown},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kKeyEnter},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kKeyEnter},
      {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, kKeyLCtrl},
      {"right Ctrl is no key of ours", SDL_SCANCODE_RCTRL, SDLK_RCTRL, kKeyNone},
      {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kKeyEscape},
      {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, kKeySpace},
      {"P", SDL_SCANCODE_P, SDLK_p, kKeyP},
      // AZERTY: the letter Z sits where QWERTY has W, and W where Z is.
      {"Z by its letter", SDL_SCANCODE_W, SDLK_z, kKeyZ},
      {"not Z by position", SDL_SCANCODE_Z, SDLK_w, kKeyNone},
      // Dvorak: U sits where QWERTY has F.
      {"U by its letter", SDL_SCANCODE_F, SDLK_u, kKeyU},
      {"any other key", SDL_SCANCODE_A, SDLK_a, kKeyNone},
  };
  window->SetEventCallback(Record);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    received.clear();
    PushKey(SDL_KEYDOWN, c.scancode, c.keycode);
    window->FlipFrame(false, true);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, kKitEventKeyDown);
    EXPECT_EQ(received[0].key, c.key);
    if (c.key != kKeyNone) {
      EXPECT_TRUE(Input::IsKeyDown(c.key));
    }
    PushKey(SDL_KEYUP, c.scancode, c.keycode);
    window->FlipFrame(false, true);
    if (c.key != kKeyNone) {
      EXPECT_FALSE(Input::IsKeyDown(c.key));
    }
  }
}

TEST_F(SdlKit, ATapShorterThanAFrameReadsAsHeldForOneFrame) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  window->FlipFrame(false, true);
  EXPECT_TRUE(Input::IsKeyDown(kKeyEscape));
  window->FlipFrame(false, true);
  EXPECT_FALSE(Input::IsKeyDown(kKeyEscape));

  // Held over a flip, the release counts at once.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  window->FlipFrame(false, true);
  PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  window->FlipFrame(false, true);
  EXPECT_FALSE(Input::IsKeyDown(kKeyEscape));

  // A tap while waiting for the release of another press ends the wait.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p);
  PushKey(SDL_KEYUP, SDL_SCANCODE_P, SDLK_p);
  window->FlipFrame(false, true);
  ASSERT_TRUE(Input::IsKeyDown(kKeyP));
  Input::WaitKeyRelease(kKeyP);
  EXPECT_FALSE(Input::IsKeyDown(kKeyP));
}

TEST_F(SdlKit, OneMessagePerFlipWithRepeatsAndMotionCoalescedBehindKeys) {
  window->SetEventCallback(Record);
  received.clear();
  for (int i = 0; i < 50; i++) PushMotion(10 + i, 20 + i);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN, true);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN, true);
  PushMotion(100, 200);
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  for (int flip = 0; flip < 8; flip++) window->FlipFrame(false, true);

  // The four presses first, in order and one per flip, then a single
  // message for all the motion, then nothing.
  ASSERT_EQ(received.size(), 5u);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(received[i].type, kKitEventKeyDown);
    EXPECT_EQ(received[i].key, kKeyDown);
  }
  EXPECT_EQ(received[3].type, kKitEventKeyDown);
  EXPECT_EQ(received[3].key, kKeyEnter);
  EXPECT_EQ(received[4].type, kKitEventOther);
  // The mouse is where it last went.
  EXPECT_EQ(Input::MouseX(), 100);
  EXPECT_EQ(Input::MouseY(), 200);
}

TEST_F(SdlKit, EachInputGivesItsMessageInTheOrderTheyCame) {
  window->SetEventCallback(Record);
  received.clear();
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP);
  PushKey(SDL_KEYUP, SDL_SCANCODE_UP, SDLK_UP);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&button);
  button.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&button);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  for (int flip = 0; flip < 10; flip++) window->FlipFrame(false, true);

  ASSERT_EQ(received.size(), std::size(kMessagesForEachInput));
  for (size_t i = 0; i < received.size(); i++) {
    EXPECT_EQ(received[i].type, kMessagesForEachInput[i].type) << kMessagesForEachInput[i].input;
    EXPECT_EQ(received[i].key, kMessagesForEachInput[i].key) << kMessagesForEachInput[i].input;
  }
}

TEST_F(SdlKit, MouseButtonAndCloseBox) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 30;
  e.button.y = 40;
  SDL_PushEvent(&e);
  window->FlipFrame(false, true);
  EXPECT_TRUE(Input::IsMouseDown());
  EXPECT_EQ(Input::MouseX(), 30);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  window->FlipFrame(false, true);
  EXPECT_FALSE(Input::IsMouseDown());

  // A click shorter than a frame reads as held for one frame, as a tap does.
  e.type = SDL_MOUSEBUTTONDOWN;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  window->FlipFrame(false, true);
  EXPECT_TRUE(Input::IsMouseDown());
  window->FlipFrame(false, true);
  EXPECT_FALSE(Input::IsMouseDown());

  EXPECT_FALSE(window->QuitRequested());
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  window->FlipFrame(false, true);
  EXPECT_TRUE(window->QuitRequested());
}

TEST_F(SdlKit, WaitKeyReleaseEndsOnReleaseCloseOrFocusLoss) {
  struct Case {
    const char *what;
    void (*push)();
  } cases[] = {
      {"released", [] { PushKey(SDL_KEYUP, SDL_SCANCODE_P, SDLK_p); }},
      {"window closed", [] { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }},
      {"focus lost", [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }},
      {"minimised", [] { PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    windowState.quitRequested = false;
    sdlWindow.focused = true;
    sdlWindow.minimized = false;
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p);
    SDL_PumpEvents();
    SdlPumpEvents();
    ASSERT_TRUE(Input::IsKeyDown(kKeyP));
    c.push();
    Input::WaitKeyRelease(kKeyP);  // returns, or the test never ends
  }
  windowState.quitRequested = false;
  sdlWindow.focused = true;
  sdlWindow.minimized = false;
}

TEST_F(SdlKit, FlipHoldsFourteenMillisecondsAndWaitsForFocusOnlyWhenAsked) {
  window->FlipFrame(false, true);
  Uint64 start = SDL_GetPerformanceCounter();
  for (int i = 0; i < 5; i++) window->FlipFrame(false, true);
  double seconds = double(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
  EXPECT_GE(seconds, 5 * 0.014 - 0.0005);

  // In the back: the menu's flip goes on, a game's flip waits until the
  // window comes to front again (here: until it is closed).
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  window->FlipFrame(false, true);
  EXPECT_FALSE(SdlWindowInFront());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  window->FlipFrame(true, true);
  EXPECT_TRUE(SdlWindowInFront());

  // The window comes back while the flip waits in the back.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
  SDL_TimerID timer = SDL_AddTimer(
      60,
      [](Uint32, void *) -> Uint32 {
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        return 0;
      },
      nullptr);
  ASSERT_NE(timer, 0);
  start = SDL_GetPerformanceCounter();
  window->FlipFrame(true, true);
  seconds = double(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
  EXPECT_TRUE(SdlWindowInFront());
  EXPECT_GE(seconds, 0.05);

  // Closed while in the back: the flip lets go too.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  SDL_Event close{};
  close.type = SDL_QUIT;
  SDL_PushEvent(&close);
  window->FlipFrame(true, true);
  EXPECT_TRUE(window->QuitRequested());
}

TEST_F(SdlKit, TerminateEndsTheLoopButKeepsPicturesFreeable) {
  Picture picture(2, 2, Corners());
  window->Terminate();
  EXPECT_TRUE(window->QuitRequested());
  picture.graphic.DrawRegion(0, 0, 2, 2, 0, 0, false, false);
  window->FlipFrame(false, true);
  SDL_ShowWindow(sdlWindow.window);
}

TEST(SdlKitWithoutGl, CreateFailsWithAMessage) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        GameWindow window;
        std::exit(window.Create(480, 480, 16, true, "Quilbara") ? 0 : 3);
      },
      ::testing::ExitedWithCode(3), "OpenGL");
}

}  // namespace
