// The kit's TGA reader: the pictures of data/ are uncompressed or RLE
// true-colour TGA files, 24 or 32 bits, with either origin. Anything else,
// truncated data, sizes of 0 or above 4096 pixels (the game's largest picture
// is 1024 by 1024) and a picture too big for the memory left are refused.
// KGraphic::LoadPicture decodes its pictures in bands; the window icon and
// the asset tests read whole ones.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

constexpr int kTgaMaxSide = 4096;

struct TgaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

// False, with out left empty (0 by 0, no pixels), when the data is not a
// picture we read.
bool TgaDecode(const uint8_t *data, size_t size, TgaImage *out);

// A picture proved readable, to be decoded a band of rows at a time: the
// game's pictures load so, never whole beside the driver's copy of them.
struct TgaPicture {
  int width = 0, height = 0;
  int bytesPerPixel = 0;  // 3 or 4
  bool rle = false;       // run-length packets rather than plain pixels
  bool topLeft = false;   // the file's first row is the picture's top one
  size_t pixels = 0;      // offset of the pixel data in the file
  // The box from the top-left corner outside which every texel is
  // transparent black (0, 0, 0, 0), the smallest there is: 0 by 0 for a
  // picture of nothing else, the whole picture when its far corner is used.
  // A texture need hold no more than the box and a border of black.
  int usedWidth = 0, usedHeight = 0;
};
// The header and every pixel packet checked; false (out zeroed) when the data
// is not a picture TgaDecode would read.
bool TgaCheck(const uint8_t *data, size_t size, TgaPicture *out);
// Decodes the checked data into `band` (width * bandRows * 4 bytes), handing
// each band to `take` as it fills: picture rows y .. y + rows - 1 from the
// top, RGBA. Bands lie on a grid of bandRows from the top and come in the
// file's order (bottom first for a file that starts at the bottom row).
void TgaDecodeBands(const uint8_t *data, const TgaPicture &picture, int bandRows, uint8_t *band,
                    const std::function<void(int y, int rows, const uint8_t *rgba)> &take);
// Reads a plain file of at most kTgaMaxFileBytes (a FIFO or a device is never
// read) and decodes it.
bool TgaLoadFile(const char *path, TgaImage *out);

// The largest picture we read, in its bulkiest form (RLE packets of one
// pixel each), with its header, identifier and some room after the pixels.
constexpr int64_t kTgaMaxFileBytes = 18 + 255 + (int64_t)kTgaMaxSide * kTgaMaxSide * 5 + (1 << 16);
