#include "kit/internal/window_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

TEST(WindowFit, ScaleWhoseWindowAndFrameFitTheDesktop) {
  struct Case {
    int width, height, frameWidth, frameHeight, scale;
  } cases[] = {
      {1920, 1080, kFrameAllowanceWidth, kFrameAllowanceHeight, 2},
      {1280, 1024, kFrameAllowanceWidth, kFrameAllowanceHeight, 2},
      {1280, 1024, 2, 70, 1},  // a title bar too tall for 960 lines
      {2560, 1440, kFrameAllowanceWidth, kFrameAllowanceHeight, 2},
      {2560, 1440, 0, 0, 3},  // no window manager, no frame: 1440 lines exactly
      {3840, 2160, kFrameAllowanceWidth, kFrameAllowanceHeight, 4},
      {1366, 768, kFrameAllowanceWidth, kFrameAllowanceHeight, 1},
      {1024, 600, 2, 24, 1},
      {7680, 4320, kFrameAllowanceWidth, kFrameAllowanceHeight, 8},
      {320, 240, kFrameAllowanceWidth, kFrameAllowanceHeight, 1},  // never below 1
      // A tall narrow screen: the width bounds the scale.
      {1000, 4000, kFrameAllowanceWidth, kFrameAllowanceHeight, 2},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(WindowScaleFor(c.width, c.height, c.frameWidth, c.frameHeight), c.scale)
        << c.width << "x" << c.height << " with a frame of " << c.frameWidth << "x"
        << c.frameHeight;
  }
}

TEST(WindowFit, SoftwareRenderersAreKnownByName) {
  struct Case {
    const char *renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"Google SwiftShader", true},
      {"GDI Generic", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IsSoftwareRenderer(c.renderer), c.software) << (c.renderer ? c.renderer : "null");
  }
}

TEST(WindowFit, ViewportIsCentredWithBarsAndShrunkBelowThePicture) {
  struct Case {
    int width, height, x, y, size;
  } cases[] = {
      {1920, 1080, 480, 60, 960},
      {3840, 2160, 960, 120, 1920},
      {480, 480, 0, 0, 480},
      {1440, 2560, 0, 560, 1440},
      {1000, 700, 260, 110, 480},
      // Smaller than the picture: shrunk to the shorter side, never cropped.
      {400, 300, 50, 0, 300},
      {479, 600, 0, 60, 479},
  };
  for (const Case &c : cases) {
    Viewport v = FitViewport(c.width, c.height);
    EXPECT_EQ(v.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(v.y, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(v.size, c.size) << c.width << "x" << c.height;
    EXPECT_EQ(v.scale, v.size >= kPictureSize ? v.size / kPictureSize : 0);
    if (v.scale > 0) {
      EXPECT_EQ(v.size, v.scale * kPictureSize);
    }
  }
}

TEST(WindowFit, MouseMapsBackIntoThePicture) {
  struct Case {
    Viewport viewport;
    float pixelRatio;
    int windowX, windowY, x, y;
  } cases[] = {
      {{0, 0, 480, 1}, 1.0f, 164, 179, 164, 179},
      {{0, 0, 960, 2}, 1.0f, 329, 359, 164, 179},
      {{0, 0, 1440, 3}, 1.0f, 494, 539, 164, 179},
      // HiDPI: a 480-point window drawn on 960 pixels.
      {{0, 0, 960, 2}, 2.0f, 164, 179, 164, 179},
      // Fullscreen 1920x1080 at scale 2, bars of 480 left and 60 above.
      {{480, 60, 960, 2}, 1.0f, 480 + 329, 60 + 359, 164, 179},
      {{480, 60, 960, 2}, 1.0f, 479, 59, 0, 0},  // in the bars: clamped
      {{480, 60, 960, 2}, 1.0f, 1919, 1079, 479, 479},
      // A window shrunk to 240 by 240: half a pixel of the picture a pixel.
      {{0, 0, 240, 0}, 1.0f, 82, 89, 164, 178},
      {{0, 0, 240, 0}, 1.0f, 239, 239, 478, 478},
      {{30, 0, 300, 0}, 1.0f, 29, 10, 0, 16},  // left of the picture: clamped
  };
  for (const Case &c : cases) {
    int x = -1, y = -1;
    MapMouse(c.viewport, c.pixelRatio, c.windowX, c.windowY, &x, &y);
    EXPECT_EQ(x, c.x) << c.windowX << "," << c.windowY << " at scale " << c.viewport.scale;
    EXPECT_EQ(y, c.y) << c.windowX << "," << c.windowY << " at scale " << c.viewport.scale;
  }
}

// A display with a vertical blank every 1/hz s, fed the way a double-buffered
// swap feeds it: a presented frame shows at the first blank at or after the
// present that comes at least `interval` blanks after the frame before it,
// and a present that finds the frame before still waiting for its blank
// returns only once that one is shown. Interval 0 (no vertical sync) shows
// every frame at once.
class SimulatedDisplay {
 public:
  SimulatedDisplay(int hz, int interval) : hz_(hz), interval_(interval) {}

  // Hands a frame over at `at`; returns when the present returns.
  int64_t Present(int64_t at) {
    if (interval_ == 0) return at;
    int64_t returns = at;
    if (shown_ >= 0 && BlankAt(shown_) > returns) returns = BlankAt(shown_);
    int64_t blank = shown_ < 0 ? 0 : shown_ + interval_;
    while (BlankAt(blank) < returns) blank++;
    shown_ = blank;
    return returns;
  }

 private:
  int64_t BlankAt(int64_t blank) const { return blank * 1000000000 / hz_; }
  int hz_, interval_;
  int64_t shown_ = -1;  // the blank that shows the latest frame, -1 before any
};

TEST(WindowFit, FlipPacingOnEveryRefreshRate) {
  struct Case {
    const char *display;
    int hz;
    bool vsync;
    double frameMs;  // the mean time from one flip to the next
  } cases[] = {
      {"50 Hz", 50, true, 20.0},   {"60 Hz", 60, true, 1000.0 / 60},
      {"75 Hz", 75, true, 14.0},   {"120 Hz", 120, true, 14.0},
      {"144 Hz", 144, true, 14.0}, {"165 Hz", 165, true, 14.0},
      {"240 Hz", 240, true, 14.0}, {"no vertical sync", 60, false, 14.0},
  };
  // What the game takes to draw a frame before it flips, light and heavy.
  const int64_t drawNanos[] = {1000000, 4000000, 9000000, 2500000};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.display);
    SimulatedDisplay display(c.hz, c.vsync ? kSwapInterval : 0);
    int64_t release = 0, firstCounted = 0, shortest = INT64_MAX;
    const int warmUp = 20, flips = 600;
    for (int flip = 1; flip <= warmUp + flips; flip++) {
      int64_t presented = display.Present(release + drawNanos[flip % 4]);
      int64_t next = FlipReleaseAt(release, presented);
      ASSERT_GE(next, presented);
      shortest = std::min(shortest, next - release);
      release = next;
      if (flip == warmUp) firstCounted = release;
    }
    EXPECT_GE(shortest, kMinFrameNanos);
    double meanMs = double(release - firstCounted) / flips / 1e6;
    EXPECT_NEAR(meanMs, c.frameMs, 0.01);
  }
}
