// Strict TGA reader: every read is checked against the end of the data, and
// the output is sized only after the header has been proved sane.
#include "kit/internal/tga.h"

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

bool TgaDecode(const uint8_t *data, size_t size, TgaImage *out) {
  TgaClear(out);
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
  const size_t left = size - pos;

  // Prove the data can fill the picture before allocating it: raw pixels need
  // their bytes, RLE needs at least one packet of 1 + pixel bytes per 128.
  if (imageType == kTgaTrueColour) {
    if (left / size_t(bytesPerPixel) < pixelCount) return false;
  } else {
    size_t minPackets = (pixelCount + 127) / 128;
    if (left / size_t(1 + bytesPerPixel) < minPackets) return false;
  }

  std::vector<uint8_t> &rgba = out->rgba;
  try {
    rgba.assign(pixelCount * 4, 0);
  } catch (const std::bad_alloc &) {
    // Under a memory limit a large picture may not fit: it did not load.
    TgaClear(out);
    return false;
  }
  const bool topLeft = (descriptor & kTgaTopLeftBit) != 0;
  const size_t rowBytes = size_t(width) * 4;

  // Pixels arrive in file order; done counts them and picks the row.
  size_t done = 0;
  auto rowStart = [&](size_t index) {
    size_t row = index / size_t(width);
    size_t fileRow = topLeft ? row : size_t(height) - 1 - row;
    return rgba.data() + fileRow * rowBytes + (index % size_t(width)) * 4;
  };

  if (imageType == kTgaTrueColour) {
    for (; done < pixelCount; done++, pos += size_t(bytesPerPixel))
      PutPixel(rowStart(done), data + pos, bytesPerPixel);
  } else {
    while (done < pixelCount) {
      if (pos >= size) {
        TgaClear(out);
        return false;
      }
      int packet = data[pos++];
      size_t count = size_t(packet & 0x7F) + 1;
      if (count > pixelCount - done) {
        TgaClear(out);
        return false;
      }
      bool run = (packet & 0x80) != 0;
      size_t need = run ? size_t(bytesPerPixel) : count * size_t(bytesPerPixel);
      if (size - pos < need) {
        TgaClear(out);
        return false;
      }
      for (size_t i = 0; i < count; i++, done++) {
        PutPixel(rowStart(done), data + pos + (run ? 0 : i * size_t(bytesPerPixel)), bytesPerPixel);
      }
      pos += need;
    }
  }
  out->width = width;
  out->height = height;
  return true;
}

bool TgaLoadFile(const char *path, TgaImage *out) {
  TgaClear(out);
  std::vector<uint8_t> bytes;
  return ReadRegularFile(path, kTgaMaxFileBytes, &bytes) &&
         TgaDecode(bytes.data(), bytes.size(), out);
}
