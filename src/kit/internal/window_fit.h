// How the 480 by 480 picture sits on the player's screen: the window's
// whole-number scale, the letterboxed viewport in fullscreen, the mouse mapped
// back into the picture, and the pacing of the frame flip. Platform-free, so
// the SDL backend's choices can be tested. Kit-internal.
#pragma once

#include <cstdint>

#include "kit/internal/kit_only.h"

constexpr int kPictureSize = 480;

// Largest whole scale whose window, with the frame the window manager puts
// around it (title bar and borders, in pixels across and down), fits the
// usable desktop area; never below 1.
int WindowScaleFor(int usableWidth, int usableHeight, int frameWidth, int frameHeight);

// The frame assumed before the window manager has said what it draws: a
// title bar and thin borders of the usual desktops, on the generous side.
constexpr int kFrameAllowanceWidth = 8;
constexpr int kFrameAllowanceHeight = 40;

// The least side the player can shrink the window to.
constexpr int kMinWindowSide = 120;

// A software OpenGL (Mesa's llvmpipe, softpipe or swrast, SwiftShader, ...)
// fills every pixel on the CPU: at scale 3 and above the scaled frame no
// longer fits its 14 ms, so the window's scale stops here on one.
constexpr int kSoftwareRendererMaxScale = 2;

// Whether GL_RENDERER names a software renderer.
bool IsSoftwareRenderer(const char *glRenderer);

struct Viewport {
  int x, y;   // top-left of the picture in drawable pixels
  int size;   // side of the picture in drawable pixels
  int scale;  // size / 480, or 0 when the picture is shrunk below 480
};

// The picture centred at the largest whole scale that fits, black around it.
// A drawable smaller than the picture gets it shrunk to its shorter side
// (shown smoothed, not cropped).
Viewport FitViewport(int drawableWidth, int drawableHeight);

// A mouse position in window coordinates into picture pixels. pixelRatio is
// drawable pixels per window coordinate (above 1 on HiDPI screens). Outside
// the picture the result is clamped to its edge.
void MapMouse(const Viewport &viewport, float pixelRatio, int windowX, int windowY, int *pictureX,
              int *pictureY);

// Frame pacing. Every speed of the game is counted in frames, so a frame
// lasts as little as the display and the 14 ms floor allow: the flip
// presents with vertical sync at a swap interval of 1 where the driver
// offers it (never more: a frame held for a second refresh slows the whole
// game), then holds until 14 ms after the previous flip let go. That gives
// 71.4 frames a second on any display of 72 Hz and up, and the display's own
// rate below.
constexpr int kSwapInterval = 1;
constexpr int64_t kMinFrameNanos = 14000000;

// When a flip lets go, given when the previous one let go and when this
// one's present returned (nanoseconds of one monotonic clock): 14 ms after
// the previous flip, or at once if the present already took longer.
int64_t FlipReleaseAt(int64_t previousRelease, int64_t presentReturned);
