#include "image_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

bool WriteTga(const std::string &path, cairo_surface_t *surface) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char *data = cairo_image_surface_get_data(surface);

  // Straight-alpha BGRA pixels first, then packed into run-length packets.
  std::vector<uint8_t> pixels((size_t)width * height * 4);
  std::vector<uint8_t> file(18);
  uint8_t *header = file.data();
  header[2] = 10;  // run-length encoded true-colour
  header[12] = width & 255;
  header[13] = width >> 8;
  header[14] = height & 255;
  header[15] = height >> 8;
  header[16] = 32;
  header[17] = 0x20 | 8;  // top-left origin, 8 alpha bits

  uint8_t *out = pixels.data();
  for (int y = 0; y < height; y++) {
    const uint32_t *row = (const uint32_t *)(data + (size_t)y * stride);
    for (int x = 0; x < width; x++) {
      const uint32_t p = row[x];
      const unsigned a = p >> 24;
      unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // cairo keeps colour premultiplied by alpha; TGA keeps it straight.
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
        if (r > 255) r = 255;
        if (g > 255) g = 255;
        if (b > 255) b = 255;
      } else if (a == 0) {
        r = g = b = 0;
      }
      *out++ = (uint8_t)b;
      *out++ = (uint8_t)g;
      *out++ = (uint8_t)r;
      *out++ = (uint8_t)a;
    }
  }

  // Each row packed on its own (no packet runs across two rows, as readers
  // may ask): a run packet for two or more equal pixels, else a raw packet
  // of up to 128 pixels that ends where a run begins.
  const size_t rowBytes = (size_t)width * 4;
  for (int y = 0; y < height; y++) {
    const uint8_t *row = pixels.data() + (size_t)y * rowBytes;
    int x = 0;
    auto same = [&](int a, int b) { return std::memcmp(row + 4 * a, row + 4 * b, 4) == 0; };
    while (x < width) {
      int run = 1;
      while (x + run < width && run < 128 && same(x, x + run)) run++;
      if (run >= 2) {
        file.push_back((uint8_t)(0x80 | (run - 1)));
        file.insert(file.end(), row + 4 * x, row + 4 * x + 4);
        x += run;
        continue;
      }
      int raw = 1;
      while (x + raw < width && raw < 128 && !(x + raw + 1 < width && same(x + raw, x + raw + 1)))
        raw++;
      file.push_back((uint8_t)(raw - 1));
      file.insert(file.end(), row + 4 * x, row + 4 * (x + raw));
      x += raw;
    }
  }

  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok;
}
