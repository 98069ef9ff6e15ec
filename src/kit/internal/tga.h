// The kit's TGA reader: the pictures of data/ are uncompressed or RLE
// true-colour TGA files, 24 or 32 bits, with either origin. Anything else,
// truncated data, and sizes of 0 or above 8192 pixels are refused.
// KGraphic::LoadPicture calls it; the asset tests read back their files with it.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kTgaMaxSide = 8192;

struct TgaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

// False, with out left empty (0 by 0, no pixels), when the data is not a
// picture we read.
bool TgaDecode(const uint8_t *data, size_t size, TgaImage *out);
bool TgaLoadFile(const char *path, TgaImage *out);
