// libFuzzer target: the TGA reader on arbitrary bytes. A picture it accepts
// must have the size it claims, and decoded in bands (as the game loads its
// pictures) give every row once, on its grid, the same as decoded whole. Its
// used box must be the smallest outside which every texel is transparent
// black.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kit/internal/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TgaImage image;
  TgaPicture picture;
  const bool checked = TgaCheck(data, size, &picture);
  if (TgaDecode(data, size, &image)) {
    if (!checked || image.width < 1 || image.height < 1 || image.width > kTgaMaxSide ||
        image.height > kTgaMaxSide ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
      std::abort();
  } else {
    if (checked || image.width != 0 || image.height != 0 || !image.rgba.empty()) std::abort();
    return 0;
  }

  // The band height from the data, so the fuzzer tries odd ones too.
  const int bandRows = 1 + int(size % 70);
  const size_t rowBytes = size_t(image.width) * 4;
  std::vector<uint8_t> band(rowBytes * size_t(bandRows));
  std::vector<uint8_t> rows(image.rgba.size());
  std::vector<uint8_t> given(size_t(image.height), 0);
  TgaDecodeBands(data, picture, bandRows, band.data(), [&](int y, int count, const uint8_t *rgba) {
    if (y < 0 || count < 1 || count > bandRows || y % bandRows != 0 || y + count > image.height)
      std::abort();
    std::memcpy(&rows[size_t(y) * rowBytes], rgba, size_t(count) * rowBytes);
    for (int r = y; r < y + count; r++) given[size_t(r)]++;
  });
  for (uint8_t times : given) {
    if (times != 1) std::abort();
  }
  if (rows != image.rgba) std::abort();

  int usedWidth = 0, usedHeight = 0;
  for (int y = 0; y < image.height; y++) {
    for (int x = 0; x < image.width; x++) {
      const uint8_t *p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
      if ((p[0] | p[1] | p[2] | p[3]) == 0) continue;
      if (x + 1 > usedWidth) usedWidth = x + 1;
      if (y + 1 > usedHeight) usedHeight = y + 1;
    }
  }
  if (picture.usedWidth != usedWidth || picture.usedHeight != usedHeight) std::abort();
  return 0;
}
