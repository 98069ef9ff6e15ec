// The written data/ files as the kit reads them, loaded once for the asset tests.
#pragma once

#include "base/atlas.h"
#include "kit/internal/tga.h"

#include <cstdint>

// The picture of data/ (loaded on first use with the kit's TGA reader).
const TgaImage &AtlasImage(AtlasPicture picture);

struct Pixel {
  uint8_t r, g, b, a;
};

inline Pixel PixelAt(const TgaImage &image, int x, int y) {
  const uint8_t *p = &image.rgba[((size_t)y * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Ink: a pixel that shows, drawn blended or added (enough alpha and colour).
inline bool IsInk(Pixel p) {
  const int top = p.r > p.g ? (p.r > p.b ? p.r : p.b) : (p.g > p.b ? p.g : p.b);
  return p.a >= 24 && top * p.a >= 40 * 255;
}
