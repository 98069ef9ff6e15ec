// The frame at a scale above 1: drawn at 480 by 480 offscreen and shown in
// whole blocks at the flip, with screen grabs reading the offscreen frame.
// The offscreen window stays 480 by 480; a scale-2 picture centred on it
// shows the middle quarter of the picture, picture pixel (px, py) covering
// window pixels (2 px - 240, 2 py - 240) to one more in each direction.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <vector>

#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/gl_renderer.h"
#include "kit/internal/sdl_window.h"
#include "sdl/sdl_fixture.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// A pixel of what the window shows (its own framebuffer), top-left origin.
Rgb WindowPixel(int x, int y) {
  auto bind =
      reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  if (bind) bind(GL_FRAMEBUFFER, 0);
  uint8_t p[4] = {};
  glReadPixels(x, sdlWindow.drawableHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return Rgb{p[0], p[1], p[2]};
}

class ScaledFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    window = OpenSdlTestWindow();
    ASSERT_NE(window, nullptr) << "no OpenGL context on the offscreen driver";
    saved = sdlWindow.viewport;
    drawList.count = 0;
    sdlWindow.viewport = Viewport{-240, -240, 960, 2};
    window->ResetView();
  }
  void TearDown() override {
    drawList.count = 0;
    sdlWindow.viewport = saved;
    window->ResetView();
    GlRendererEndFrame();
  }
  GameWindow *window = nullptr;
  Viewport saved;
};

TEST_F(ScaledFrame, EveryPixelOfThePictureBecomesAWholeBlock) {
  ASSERT_TRUE(GlRendererOffscreen()) << "no offscreen frame at scale 2";
  // Four texels, drawn smoothed at their own size and smoothed at twice it:
  // both land as whole 2x2 blocks in the window, never blended across.
  std::vector<uint8_t> corners = {255, 0, 0,   255, 0,   255, 0,   255,
                                  0,   0, 255, 255, 255, 255, 255, 255};
  KGraphic picture;
  picture.texture = BackendTextureCreate(corners.data(), 2, 2, "corners");
  picture.width = picture.height = 2;
  picture.SetSmoothing(true);
  KGraphic::FillRect(0, 0, 480, 480, 0, 0, 0, 1);
  picture.DrawRegionAlpha(0, 0, 2, 2, 240, 240, false, false);
  KGraphic::DrawLine(200, 300, 260, 300, 1, 1, 0, 1);
  BackendFlushDraws();
  GlRendererPresentFrame();

  struct Case {
    int px, py;  // picture pixel
    Rgb want;
  } cases[] = {
      {240, 240, {255, 0, 0}},     {241, 240, {0, 255, 0}}, {240, 241, {0, 0, 255}},
      {241, 241, {255, 255, 255}}, {242, 240, {0, 0, 0}},   {239, 241, {0, 0, 0}},
      {230, 300, {255, 255, 0}},  // the one-pixel line is two window rows
      {230, 299, {0, 0, 0}},       {230, 301, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    for (int dy = 0; dy < 2; dy++) {
      for (int dx = 0; dx < 2; dx++) {
        int x = 2 * c.px - 240 + dx, y = 2 * c.py - 240 + dy;
        Rgb got = WindowPixel(x, y);
        EXPECT_TRUE(got == c.want) << "picture " << c.px << "," << c.py << " at window " << x << ","
                                   << y << ": " << got.r << " " << got.g << " " << got.b;
      }
    }
  }
  BackendTextureDestroy(picture.texture);
  picture.texture = 0;
}

TEST_F(ScaledFrame, AWindowSmallerThanThePictureShowsItSmoothed) {
  // Shrunk to 240 by 240 with bars of 120 left and right: alternate black
  // and white columns become grey rather than dropped columns, and the bars
  // stay black.
  sdlWindow.viewport = Viewport{120, 0, 240, 0};
  window->ResetView();
  ASSERT_TRUE(GlRendererOffscreen()) << "no offscreen frame for a shrunk picture";
  KGraphic::FillRect(0, 0, 480, 480, 0, 0, 0, 1);
  for (int x = 0; x < 480; x += 2) KGraphic::FillRect(x, 0, x + 1, 480, 1, 1, 1, 1);
  BackendFlushDraws();
  GlRendererPresentFrame();
  for (int x : {120, 121, 200, 301, 359}) {
    const Rgb got = WindowPixel(x, 100);
    EXPECT_NEAR(got.g, 128, 8) << "window column " << x << " is " << got.g << ", not grey";
  }
  for (int x : {0, 119, 360, 479}) {
    EXPECT_TRUE(WindowPixel(x, 100) == (Rgb{0, 0, 0})) << "bar column " << x;
  }
}

TEST_F(ScaledFrame, GrabAndFadeWorkOnThePictureNotTheWindow) {
  ASSERT_TRUE(GlRendererOffscreen());
  KGraphic::FillRect(0, 0, 480, 240, 1, 0, 0, 1);
  KGraphic::FillRect(0, 240, 480, 480, 0, 0, 1, 1);
  KGraphic grab;
  ASSERT_TRUE(grab.GrabScreen());
  // The grab is the 480 by 480 picture, upright, whatever the window's scale.
  KGraphic::FillRect(0, 0, 480, 480, 1, 1, 1, 1);
  grab.DrawRegion(0, 230, 20, 250, 200, 200, false, false);  // red above, blue below
  BackendFlushDraws();
  GlRendererDrawFade(0.5f);
  GlRendererPresentFrame();
  auto at = [](int px, int py) { return WindowPixel(2 * px - 240, 2 * py - 240); };
  Rgb red = at(205, 205), blue = at(205, 215), white = at(230, 230);
  EXPECT_NEAR(red.r, 128, 2);
  EXPECT_EQ(red.b, 0);
  EXPECT_EQ(blue.r, 0);
  EXPECT_NEAR(blue.b, 128, 2);
  EXPECT_NEAR(white.g, 128, 2);
}

TEST_F(ScaledFrame, TheMouseIsMappedIntoThePicture) {
  struct Case {
    Viewport viewport;
    int windowX, windowY, x, y;
  } cases[] = {
      {{0, 0, 960, 2}, 329, 359, 164, 179},                // a scale-2 window
      {{480, 60, 960, 2}, 480 + 329, 60 + 359, 164, 179},  // fullscreen 1920 x 1080
      {{480, 60, 960, 2}, 100, 20, 0, 0},                  // on the bars: the edge
      {{120, 0, 240, 0}, 120 + 82, 89, 164, 178},          // shrunk to 240 by 240
  };
  for (const Case &c : cases) {
    sdlWindow.viewport = c.viewport;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = c.windowX;
    e.motion.y = c.windowY;
    SDL_PushEvent(&e);
    window->FlipFrame(false, false);
    EXPECT_EQ(Input::MouseX(), c.x) << c.windowX << "," << c.windowY;
    EXPECT_EQ(Input::MouseY(), c.y) << c.windowX << "," << c.windowY;
  }
}

TEST_F(ScaledFrame, BackAtScaleOneTheFrameIsDrawnStraightIntoTheWindow) {
  ASSERT_TRUE(GlRendererOffscreen());
  sdlWindow.viewport = saved;
  window->ResetView();
  EXPECT_FALSE(GlRendererOffscreen());
  KGraphic::FillRect(0, 0, 480, 480, 0, 1, 0, 1);
  BackendFlushDraws();
  // No flip in between: the window itself already holds the frame.
  Rgb got = WindowPixel(100, 100);
  EXPECT_EQ(got.g, 255);
  EXPECT_EQ(got.r, 0);
}

}  // namespace
