// Strict TGA reader: every read is checked against the end of the data, and
// nothing is sized or made until the header is sane and the pixel data whole.
#include "kit/internal/tga.h"

#include <algorithm>
#include <new>

#include "kit/internal/regular_file.h"

enum {
  kTgaHeaderSize = 18,
  kTgaTrueColour = 2,      // uncompressed BGR(A)
  kTgaTrueColourRle = 10,  // run-length packets of BGR(A)
  kTgaTopLeftBit = 0x20,   // descriptor: first row in the file is the top one
  kTgaRightToLeftBit = 0x10,
  kTgaInterleaveBits = 0xC0,
  kTgaAlphaBits = 0x0F,
};

static void TgaClear(TgaImage *out) {
  out->width = out->height = 0;
  out->rgba.clear();
}

static void PutPixel(uint8_t *to, const uint8_t *bgra, int bytesPerPixel) {
  to[0] = bgra[2];
  to[1] = bgra[1];
  to[2] = bgra[0];
  to[3] = bytesPerPixel == 4 ? bgra[3] : 255;
}

bool TgaCheck(const uint8_t *data, size_t size, TgaPicture *out) {
  *out = TgaPicture{};
  if (!data || size < kTgaHeaderSize) return false;

  int idLength = data[0];
  int colourMapType = data[1];
  int imageType = data[2];
  int width = data[12] | (data[13] << 8);
  int height = data[14] | (data[15] << 8);
  int depth = data[16];
  int descriptor = data[17];

  if (colourMapType != 0) return false;
  if (imageType != kTgaTrueColour && imageType != kTgaTrueColourRle) return false;
  if (depth != 24 && depth != 32) return false;
  if (width < 1 || height < 1 || width > kTgaMaxSide || height > kTgaMaxSide) return false;
  if (descriptor & (kTgaRightToLeftBit | kTgaInterleaveBits)) return false;
  int alphaBits = descriptor & kTgaAlphaBits;
  // Some writers leave the alpha count of a 32-bit file at 0; both mean the
  // fourth byte is alpha.
  if (depth == 24 ? alphaBits != 0 : (alphaBits != 0 && alphaBits != 8)) return false;

  const int bytesPerPixel = depth / 8;
  const size_t pixelCount = size_t(width) * size_t(height);
  size_t pos = size_t(kTgaHeaderSize) + size_t(idLength);
  if (pos > size) return false;

  // The used box grows over each span of file pixels that holds a texel
  // other than transparent black: a span over two file rows or more reaches
  // every column.
  int usedWidth = 0, usedHeight = 0;
  const bool topLeft = (descriptor & kTgaTopLeftBit) != 0;
  auto use = [&](size_t first, size_t count) {
    size_t lastRow = (first + count - 1) / size_t(width), firstRow = first / size_t(width);
    int right = lastRow == firstRow ? int((first + count - 1) % size_t(width)) + 1 : width;
    int bottom = topLeft ? int(lastRow) + 1 : height - int(firstRow);
    usedWidth = std::max(usedWidth, right);
    usedHeight = std::max(usedHeight, bottom);
  };
  auto black = [bytesPerPixel](const uint8_t *p) {
    return bytesPerPixel == 4 && (p[0] | p[1] | p[2] | p[3]) == 0;
  };

  if (imageType == kTgaTrueColour) {
    if ((size - pos) / size_t(bytesPerPixel) < pixelCount) return false;
    // Each row from its right end: its last texel that is not black.
    for (int row = 0; row < height; row++) {
      const uint8_t *first = data + pos + size_t(row) * size_t(width) * size_t(bytesPerPixel);
      int x = width - 1;
      while (x >= 0 && black(first + size_t(x) * size_t(bytesPerPixel))) x--;
      if (x >= 0) use(size_t(row) * size_t(width) + size_t(x), 1);
    }
  } else {
    // Every packet is walked now, so decoding never meets a bad one after a
    // texture has been made for the picture.
    size_t done = 0;
    while (done < pixelCount) {
      if (pos >= size) return false;
      int packet = data[pos++];
      size_t count = size_t(packet & 0x7F) + 1;
      if (count > pixelCount - done) return false;
      bool run = (packet & 0x80) != 0;
      size_t need = run ? size_t(bytesPerPixel) : count * size_t(bytesPerPixel);
      if (size - pos < need) return false;
      if (run) {
        if (!black(data + pos)) use(done, count);
      } else {
        for (size_t i = 0; i < count; i++) {
          if (!black(data + pos + i * size_t(bytesPerPixel))) use(done + i, 1);
        }
      }
      pos += need;
      done += count;
    }
  }
  out->width = width;
  out->height = height;
  out->bytesPerPixel = bytesPerPixel;
  out->rle = imageType == kTgaTrueColourRle;
  out->topLeft = topLeft;
  out->pixels = size_t(kTgaHeaderSize) + size_t(idLength);
  out->usedWidth = usedWidth;
  out->usedHeight = usedHeight;
  return true;
}

void TgaDecodeBands(const uint8_t *data, const TgaPicture &picture, int bandRows, uint8_t *band,
                    const std::function<void(int y, int rows, const uint8_t *rgba)> &take) {
  const int width = picture.width, height = picture.height;
  if (width <= 0 || height <= 0 || bandRows <= 0) return;
  const size_t rowBytes = size_t(width) * 4;
  const size_t pixelCount = size_t(width) * size_t(height);
  const int bpp = picture.bytesPerPixel;

  // The band being filled: picture rows bandTop .. bandTop + bandHeight - 1,
  // on a grid of bandRows from the top whichever way the file runs.
  int bandTop = 0, bandHeight = 0, rowsIn = 0;
  auto startBand = [&](int pictureRow) {
    bandTop = pictureRow / bandRows * bandRows;
    bandHeight = std::min(bandRows, height - bandTop);
    rowsIn = 0;
  };
  auto pictureRow = [&](size_t index) {
    int fileRow = int(index / size_t(width));
    return picture.topLeft ? fileRow : height - 1 - fileRow;
  };
  startBand(pictureRow(0));

  // Pixels arrive in file order; index counts them and picks the row.
  auto put = [&](size_t index, const uint8_t *bgra) {
    int row = pictureRow(index);
    PutPixel(band + size_t(row - bandTop) * rowBytes + (index % size_t(width)) * 4, bgra, bpp);
    if ((index + 1) % size_t(width) != 0) return;
    if (++rowsIn < bandHeight) return;
    take(bandTop, bandHeight, band);
    if (index + 1 < pixelCount) startBand(pictureRow(index + 1));
  };

  size_t pos = picture.pixels;
  if (!picture.rle) {
    for (size_t done = 0; done < pixelCount; done++, pos += size_t(bpp)) put(done, data + pos);
    return;
  }
  for (size_t done = 0; done < pixelCount;) {
    int packet = data[pos++];
    size_t count = size_t(packet & 0x7F) + 1;
    bool run = (packet & 0x80) != 0;
    for (size_t i = 0; i < count; i++, done++) put(done, data + pos + (run ? 0 : i * size_t(bpp)));
    pos += run ? size_t(bpp) : count * size_t(bpp);
  }
}

bool TgaDecode(const uint8_t *data, size_t size, TgaImage *out) {
  TgaClear(out);
  TgaPicture picture;
  if (!TgaCheck(data, size, &picture)) return false;
  std::vector<uint8_t> &rgba = out->rgba;
  try {
    rgba.assign(size_t(picture.width) * size_t(picture.height) * 4, 0);
  } catch (const std::bad_alloc &) {
    // Under a memory limit a large picture may not fit: it did not load.
    TgaClear(out);
    return false;
  }
  // One band of the whole picture, decoded in place.
  TgaDecodeBands(data, picture, picture.height, rgba.data(), [](int, int, const uint8_t *) {});
  out->width = picture.width;
  out->height = picture.height;
  return true;
}

bool TgaLoadFile(const char *path, TgaImage *out) {
  TgaClear(out);
  std::vector<uint8_t> bytes;
  return ReadRegularFile(path, kTgaMaxFileBytes, &bytes) &&
         TgaDecode(bytes.data(), bytes.size(), out);
}
