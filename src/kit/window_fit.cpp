/*
 * Fits the square picture into a window, maps the mouse back into it, recognises software
 * renderers by name and spaces out frame releases. FitViewport places the picture in drawable
 * pixels, and MapMouse undoes that placement, so it needs the viewport in force. Nothing is kept
 * between calls.
 */
#include "kit/internal/window_fit.h"

#include <cctype>

int WindowScaleFor(int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
  int scale = 1;
  // Tests the next scale up, so the result is 1 even where the picture does not fit.
  while (kPictureSize * (scale + 1) + frameWidth <= usableWidth &&
         kPictureSize * (scale + 1) + frameHeight <= usableHeight) {
    scale++;
  }
  return scale;
}

bool IsSoftwareRenderer(const char *glRenderer) {
  if (!glRenderer) return false;
  static const char *const kNames[] = {"llvmpipe",    "softpipe",    "software rasterizer",
                                       "swiftshader", "gdi generic", "swrast"};
  for (const char *name : kNames) {
    // Case-blind search of name in glRenderer.
    for (const char *at = glRenderer; *at; ++at) {
      // Only the renderer's text is lowered, so kNames must stay lower case.
      const char *a = at, *b = name;
      while (*a && *b && std::tolower((unsigned char)*a) == *b) ++a, ++b;
      if (!*b) return true;
    }
  }
  return false;
}

Viewport FitViewport(int drawableWidth, int drawableHeight) {
  int side = drawableWidth < drawableHeight ? drawableWidth : drawableHeight;
  if (side < 1) side = 1;
  Viewport v;
  // Whole scales while they fit: 1000 by 700 gives scale 1, x 260, y 110. A side below 480 gives
  // scale 0 and a picture shrunk to that side.
  v.scale = side / kPictureSize;
  v.size = v.scale > 0 ? kPictureSize * v.scale : side;
  v.x = (drawableWidth - v.size) / 2;
  v.y = (drawableHeight - v.size) / 2;
  return v;
}

static int ClampToPicture(int value) {
  if (value < 0) return 0;
  if (value > kPictureSize - 1) return kPictureSize - 1;
  return value;
}

void MapMouse(const Viewport &viewport, float pixelRatio, int windowX, int windowY, int *pictureX,
              int *pictureY) {
  // Work in drawable pixels, then into the picture's; floor division, so a
  // pixel left of the picture does not round into column 0.
  float drawableX = windowX * pixelRatio - viewport.x;
  float drawableY = windowY * pixelRatio - viewport.y;
  // Whole scales divide exactly; a shrunk picture maps by its size.
  const int64_t size = viewport.size > 0 ? viewport.size : kPictureSize;
  int x =
      drawableX < 0 ? -1 : static_cast<int>(static_cast<int64_t>(drawableX) * kPictureSize / size);
  int y =
      drawableY < 0 ? -1 : static_cast<int>(static_cast<int64_t>(drawableY) * kPictureSize / size);
  *pictureX = ClampToPicture(x);
  *pictureY = ClampToPicture(y);
}

int64_t FlipReleaseAt(int64_t previousRelease, int64_t presentReturned) {
  // A late frame is released at once and the next interval counts from there, so lost time is not
  // made up.
  int64_t release = previousRelease + kMinFrameNanos;
  return presentReturned > release ? presentReturned : release;
}
