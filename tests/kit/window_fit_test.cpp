#include "kit/internal/window_fit.h"

#include <gtest/gtest.h>

TEST(WindowFit, ScaleForDesktopHeights) {
  struct Case {
    int width, height, scale;
  } cases[] = {
      {1920, 1080, 1},
      {2560, 1440, 2},
      {3840, 2160, 3},
      {2560, 1600, 2},
      {1280, 720, 1},
      {800, 600, 1},
      {1024, 640, 1},
      {7680, 4320, 6},
      // A tall narrow screen: the width bounds the scale.
      {1000, 4000, 2},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(WindowScaleFor(c.width, c.height), c.scale) << c.width << "x" << c.height;
  }
}

TEST(WindowFit, FullscreenViewportIsCentredWithBars) {
  struct Case {
    int width, height, x, y, size;
  } cases[] = {
      {1920, 1080, 480, 60, 960}, {3840, 2160, 960, 120, 1920}, {480, 480, 0, 0, 480},
      {1440, 2560, 0, 560, 1440}, {400, 300, -40, -90, 480},  // smaller than the picture: scale 1,
                                                              // cropped
  };
  for (const Case &c : cases) {
    Viewport v = FitViewport(c.width, c.height);
    EXPECT_EQ(v.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(v.y, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(v.size, c.size) << c.width << "x" << c.height;
    EXPECT_EQ(v.size, v.scale * kPictureSize);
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
  };
  for (const Case &c : cases) {
    int x = -1, y = -1;
    MapMouse(c.viewport, c.pixelRatio, c.windowX, c.windowY, &x, &y);
    EXPECT_EQ(x, c.x) << c.windowX << "," << c.windowY << " at scale " << c.viewport.scale;
    EXPECT_EQ(y, c.y) << c.windowX << "," << c.windowY << " at scale " << c.viewport.scale;
  }
}

TEST(WindowFit, SwapIntervalKeepsFramesAtLeast14Ms) {
  struct Case {
    int hz, interval;
  } cases[] = {
      {60, 1}, {75, 2}, {120, 2}, {144, 3}, {165, 3}, {240, 4}, {71, 1}, {72, 2}, {0, 0}, {-1, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SwapIntervalFor(c.hz), c.interval) << c.hz << " Hz";
    if (c.interval > 0) {
      EXPECT_GE(c.interval * 1000.0 / c.hz, 14.0) << c.hz << " Hz";
      EXPECT_LT((c.interval - 1) * 1000.0 / c.hz, 14.0) << c.hz << " Hz: not the smallest";
    }
  }
}
