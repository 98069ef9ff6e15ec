// The generator's run-length encoded TGA, read back by the kit's reader:
// runs longer than one packet holds, raw stretches longer than one packet,
// a run or a lone pixel at a row's end, and translucent pixels all come back
// as cairo drew them (with the alpha made straight).
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image_file.h"
#include "kit/internal/tga.h"
#include "support/test_support.h"

namespace {

constexpr int kWidth = 300, kHeight = 4;

// Premultiplied ARGB as cairo keeps it.
uint32_t Argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
}

// Row 0: one long run. Row 1: no two neighbours alike. Row 2: raw pixels,
// then a run to the row's end. Row 3: runs of two, and a lone last pixel.
uint32_t Pixel(int x, int y) {
  switch (y) {
    case 0:
      return Argb(255, 10, 20, 30);
    case 1:
      return Argb(255, x & 255, (x * 7) & 255, 99);
    case 2:
      return x < 140 ? Argb(128, 200, x & 255, 40) : Argb(0, 0, 0, 0);
    default:
      return x == kWidth - 1 ? Argb(255, 1, 2, 3) : Argb(64, 255, 255, (x / 2) & 255);
  }
}

TEST(TgaWriter, RunLengthPacketsReadBackAsDrawn) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_surface_flush(surface);
  uint8_t *data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++)
      reinterpret_cast<uint32_t *>(data + y * stride)[x] = Pixel(x, y);
  cairo_surface_mark_dirty(surface);

  const std::string path = MakeTempFolder() + "/picture.tga";
  ASSERT_TRUE(WriteTga(path, surface));
  cairo_surface_destroy(surface);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(file.size(), 18u);
  EXPECT_EQ(file[2], 10) << "run-length encoded true colour";
  // The long run and the runs of two pack; the raw row does not.
  EXPECT_LT(file.size(), size_t(18 + kWidth * kHeight * 4 * 3 / 4));

  TgaImage image;
  ASSERT_TRUE(TgaDecode(file.data(), file.size(), &image));
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  for (int y = 0; y < kHeight; y++) {
    for (int x = 0; x < kWidth; x++) {
      const uint32_t p = Pixel(x, y);
      const unsigned a = p >> 24;
      const uint8_t *got = &image.rgba[(size_t(y) * kWidth + x) * 4];
      ASSERT_EQ(got[3], a) << x << "," << y;
      for (int c = 0; c < 3; c++) {
        const unsigned premultiplied = (p >> (16 - 8 * c)) & 255;
        const unsigned straight = a ? (premultiplied * 255 + a / 2) / a : 0;
        ASSERT_EQ(got[c], straight > 255 ? 255 : straight) << x << "," << y << " channel " << c;
      }
    }
  }
}

}  // namespace
