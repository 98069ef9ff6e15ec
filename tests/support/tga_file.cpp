/*
 * Makes a test picture and codes pixels as a 32-bit TGA file in memory, which can then be written
 * to disk. MakeTgaTestPicture fills the pixels and passes them to TgaTestFile. That writes an
 * 18-byte header, lists the pixels in the file's row order, and codes the list raw or in packets.
 */
#include "support/tga_file.h"

#include <cstdio>
#include <cstring>

static void PushPixel(std::vector<uint8_t> *file, const uint8_t *rgba) {
  file->insert(file->end(), {rgba[2], rgba[1], rgba[0], rgba[3]});
}

TgaTestPicture MakeTgaTestPicture(int width, int height, bool rle, bool topLeft) {
  TgaTestPicture f{width, height, std::vector<uint8_t>(size_t(width) * height * 4), {}};
  // The fixed seed gives the same picture in every run.
  uint32_t seed = 12345;
  for (size_t i = 0; i < f.rgba.size() / 4; i++) {
    seed = seed * 1103515245u + 12345u;
    int colour = (seed >> 16) % 3 == 0 ? int((seed >> 20) % 4) : int(i % 4);
    uint8_t *p = &f.rgba[i * 4];
    p[0] = uint8_t(40 * colour), p[1] = uint8_t(255 - 30 * colour), p[2] = uint8_t(i % 251);
    p[3] = uint8_t(colour == 3 ? 0 : 90 * colour + 75);
  }
  f.file = TgaTestFile(f.rgba, width, height, rle, topLeft);
  return f;
}

std::vector<uint8_t> TgaTestFile(const std::vector<uint8_t> &rgba, int width, int height, bool rle,
                                 bool topLeft) {
  std::vector<uint8_t> file(18, 0);
  file[2] = rle ? 10 : 2;
  file[12] = uint8_t(width), file[13] = uint8_t(width >> 8);
  file[14] = uint8_t(height), file[15] = uint8_t(height >> 8);
  file[16] = 32;
  file[17] = uint8_t(8 | (topLeft ? 0x20 : 0));

  std::vector<const uint8_t *> order;
  for (int r = 0; r < height; r++) {
    int row = topLeft ? r : height - 1 - r;
    for (int x = 0; x < width; x++) order.push_back(&rgba[(size_t(row) * width + x) * 4]);
  }
  auto same = [&](size_t a, size_t b) { return std::memcmp(order[a], order[b], 4) == 0; };
  for (size_t i = 0; i < order.size();) {
    if (!rle) {
      PushPixel(&file, order[i++]);
      continue;
    }
    // A packet keeps its length less one in seven bits, hence at most 128 pixels: a full run is
    // marked 0xFF.
    size_t run = 1;
    while (i + run < order.size() && run < 128 && same(i, i + run)) run++;
    if (run > 1) {
      file.push_back(uint8_t(0x80 | (run - 1)));
      PushPixel(&file, order[i]);
      i += run;
      continue;
    }
    // A raw packet stops before a pixel equal to its own last one: A B B B becomes 0x01 A B, then
    // 0x81 B.
    size_t raw = 1;
    while (i + raw < order.size() && raw < 128 && !same(i + raw - 1, i + raw)) raw++;
    file.push_back(uint8_t(raw - 1));
    for (size_t k = 0; k < raw; k++) PushPixel(&file, order[i + k]);
    i += raw;
  }
  return file;
}

bool SaveTgaTestFile(const std::string &path, const std::vector<uint8_t> &file) {
  FILE *out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool whole = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // Closing flushes what is still buffered and can fail too; it comes first so that a short write
  // still closes the file.
  return std::fclose(out) == 0 && whole;
}
