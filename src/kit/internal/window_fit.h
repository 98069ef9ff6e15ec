// How the 480 by 480 picture sits on the player's screen: the window's
// whole-number scale, the letterboxed viewport in fullscreen, the mouse mapped
// back into the picture, and the swap interval for the display's refresh
// rate. Platform-free, so the SDL backend's choices can be tested. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

constexpr int kPictureSize = 480;

// Largest whole scale whose window fits the usable desktop area and whose
// height is at most three quarters of it; never below 1.
int WindowScaleFor(int usableWidth, int usableHeight);

struct Viewport {
  int x, y;   // top-left of the picture in drawable pixels
  int size;   // side of the picture in drawable pixels
  int scale;  // size / 480
};

// The picture centred at the largest whole scale that fits, black around it.
// A drawable smaller than the picture still gets scale 1, cropped.
Viewport FitViewport(int drawableWidth, int drawableHeight);

// A mouse position in window coordinates into picture pixels. pixelRatio is
// drawable pixels per window coordinate (above 1 on HiDPI screens). Outside
// the picture the result is clamped to its edge.
void MapMouse(const Viewport &viewport, float pixelRatio, int windowX, int windowY, int *pictureX,
              int *pictureY);

// Frames of the display per game frame: the smallest interval that keeps a
// frame at least 14 ms long, so every frame shows for the same time. 0 when
// the refresh rate is unknown (pace by the timer alone).
int SwapIntervalFor(int refreshHz);
