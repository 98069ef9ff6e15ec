// The kit's TGA reader: the pictures of data/ are uncompressed or RLE
// true-colour TGA files, 24 or 32 bits, with either origin. Anything else,
// truncated data, sizes of 0 or above 4096 pixels (the game's largest picture
// is 1024 by 1024) and a picture too big for the memory left are refused.
// KGraphic::LoadPicture calls it; the asset tests read back their files with it.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kTgaMaxSide = 4096;

struct TgaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

// False, with out left empty (0 by 0, no pixels), when the data is not a
// picture we read.
bool TgaDecode(const uint8_t *data, size_t size, TgaImage *out);
// Reads a plain file of at most kTgaMaxFileBytes (a FIFO or a device is never
// read) and decodes it.
bool TgaLoadFile(const char *path, TgaImage *out);

// The largest picture we read, in its bulkiest form (RLE packets of one
// pixel each), with its header, identifier and some room after the pixels.
constexpr int64_t kTgaMaxFileBytes = 18 + 255 + (int64_t)kTgaMaxSide * kTgaMaxSide * 5 + (1 << 16);
