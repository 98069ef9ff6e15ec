/*
 * Tests the TGA reader by building files byte by byte in memory and comparing what comes back with
 * the pixels that went in. Header and PushPixel lay down the bytes, Uncompressed joins them into
 * the shared 3 by 2 fixture, and ExpectFixture checks a decoded copy of it; larger pictures come
 * from the support helpers. Whole decoding, the check ahead of it and decoding in bands are run on
 * good files, the first two also on broken ones, where a refusal must not leave an earlier
 * picture's size behind.
 */
#include "kit/internal/tga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "support/tga_file.h"

namespace {

// A 3 by 2 picture with distinct pixels, rows from the top, RGBA.
const uint8_t kPixels[2][3][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}},
    {{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}},
};

// Bytes not set here stay zero, the colour-map flag at byte 1 among them. The id field follows the
// 18 header bytes, so pixel data starts at 18 + idLength.
std::vector<uint8_t> Header(int type, int width, int height, int depth, int descriptor,
                            int idLength = 0) {
  std::vector<uint8_t> h(18, 0);
  h[0] = uint8_t(idLength);
  h[2] = uint8_t(type);
  h[12] = uint8_t(width), h[13] = uint8_t(width >> 8);
  h[14] = uint8_t(height), h[15] = uint8_t(height >> 8);
  h[16] = uint8_t(depth);
  h[17] = uint8_t(descriptor);
  for (int i = 0; i < idLength; i++) h.push_back('i');
  return h;
}

// Stores blue, green, red, the order of a TGA pixel, and drops the alpha at depth 24: {200, 0, 0,
// 255} goes in as 0, 0, 200.
void PushPixel(std::vector<uint8_t> *file, const uint8_t *rgba, int depth) {
  file->push_back(rgba[2]);
  file->push_back(rgba[1]);
  file->push_back(rgba[0]);
  if (depth == 32) file->push_back(rgba[3]);
}

// The fixture picture as the file stores it: rows bottom-up unless topLeft.
std::vector<uint8_t> Uncompressed(int depth, bool topLeft) {
  // The descriptor's low bits count the alpha bits and 0x20 marks rows running from the top, so
  // 32-bit top-left gives 0x28.
  int alphaBits = depth == 32 ? 8 : 0;
  std::vector<uint8_t> file = Header(2, 3, 2, depth, alphaBits | (topLeft ? 0x20 : 0), 5);
  for (int r = 0; r < 2; r++) {
    int row = topLeft ? r : 1 - r;
    for (int x = 0; x < 3; x++) PushPixel(&file, kPixels[row][x], depth);
  }
  return file;
}

// A failed ASSERT leaves only this helper and the calling test runs on. The size check, 3 * 2 * 4
// = 24 bytes, has to come before the loops because they index the vector unguarded.
void ExpectFixture(const TgaImage &image, int depth) {
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  ASSERT_EQ(image.rgba.size(), 24u);
  for (int y = 0; y < 2; y++) {
    for (int x = 0; x < 3; x++) {
      for (int c = 0; c < 4; c++) {
        int want = (c == 3 && depth == 24) ? 255 : kPixels[y][x][c];
        EXPECT_EQ(image.rgba[(y * 3 + x) * 4 + c], want)
            << "pixel " << x << "," << y << " channel " << c;
      }
    }
  }
}

TEST(Tga, UncompressedDepthsAndOrigins) {
  for (int depth : {24, 32}) {
    for (bool topLeft : {false, true}) {
      SCOPED_TRACE("depth " + std::to_string(depth) + (topLeft ? " top-left" : " bottom-left"));
      std::vector<uint8_t> file = Uncompressed(depth, topLeft);
      TgaImage image;
      ASSERT_TRUE(TgaDecode(file.data(), file.size(), &image));
      ExpectFixture(image, depth);
    }
  }
}

TEST(Tga, RunLengthPacketsAcrossRows) {
  // Top-left 32-bit 4 by 2: a run of 3 red, a raw packet of 2 that crosses
  // into the second row, then a run of 3 grey.
  const uint8_t red[4] = {200, 0, 0, 255}, a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8},
                grey[4] = {9, 9, 9, 9};
  for (int depth : {24, 32}) {
    SCOPED_TRACE(depth);
    std::vector<uint8_t> file = Header(10, 4, 2, depth, (depth == 32 ? 8 : 0) | 0x20);
    // A packet head holds the count less one, with 0x80 marking a run: 0x82 repeats one pixel
    // three times, and the plain 1 below announces two pixels written out.
    file.push_back(0x80 | 2);
    PushPixel(&file, red, depth);
    file.push_back(1);
    PushPixel(&file, a, depth);
    PushPixel(&file, b, depth);
    file.push_back(0x80 | 2);
    PushPixel(&file, grey, depth);
    TgaImage image;
    ASSERT_TRUE(TgaDecode(file.data(), file.size(), &image));
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 2);
    const uint8_t *want[8] = {red, red, red, a, b, grey, grey, grey};
    for (int i = 0; i < 8; i++) {
      for (int c = 0; c < 3; c++) EXPECT_EQ(image.rgba[i * 4 + c], want[i][c]) << i;
      EXPECT_EQ(image.rgba[i * 4 + 3], depth == 32 ? want[i][3] : 255) << i;
    }
  }

  // Bottom-left origin: the first packet fills the bottom row.
  std::vector<uint8_t> file = Header(10, 2, 2, 32, 8);
  file.push_back(0x80 | 1);
  PushPixel(&file, red, 32);
  file.push_back(0x80 | 1);
  PushPixel(&file, grey, 32);
  TgaImage image;
  ASSERT_TRUE(TgaDecode(file.data(), file.size(), &image));
  // Output rows start from the top whatever the file's order, so the second packet lands at index
  // 0 and the first at 2 * 4 = 8, the start of row 1.
  EXPECT_EQ(image.rgba[0], grey[0]);
  EXPECT_EQ(image.rgba[2 * 4], red[0]);
}

// The band heights cover the edges of a 100-row picture: 7 leaves a short band of 100 - 98 = 2
// rows, 64 gives bands of 64 and 36, and 150 is taller than the picture, so one band of 100 rows
// holds it all.
TEST(Tga, BandsCoverThePictureOnceOnTheirGridInFileOrder) {
  for (bool rle : {false, true}) {
    for (bool topLeft : {false, true}) {
      for (int bandRows : {1, 7, 64, 150}) {
        SCOPED_TRACE(std::string(rle ? "rle" : "raw") + (topLeft ? " top-left" : " bottom-left") +
                     " bands of " + std::to_string(bandRows));
        const TgaTestPicture f = MakeTgaTestPicture(37, 100, rle, topLeft);
        TgaPicture picture;
        ASSERT_TRUE(TgaCheck(f.file.data(), f.file.size(), &picture));
        ASSERT_EQ(picture.width, 37);
        ASSERT_EQ(picture.height, 100);
        // One band's buffer is enough because the callback copies each band out. The 0xEE fill
        // helps texels left unwritten show up in the comparison.
        std::vector<uint8_t> band(size_t(37) * bandRows * 4, 0xEE);
        std::vector<uint8_t> got(f.rgba.size(), 0);
        std::vector<int> timesGiven(100, 0);
        int lastY = topLeft ? -1 : 100;
        TgaDecodeBands(f.file.data(), picture, bandRows, band.data(),
                       [&](int y, int rows, const uint8_t *rgba) {
                         // The grid is counted from the top even when the file runs bottom-up:
                         // with bands of 7, a bottom-left file gives the short band at y = 98
                         // first, then 91, and so on down to 0.
                         EXPECT_EQ(y % bandRows, 0);
                         EXPECT_EQ(rows, std::min(bandRows, 100 - y));
                         EXPECT_TRUE(topLeft ? y > lastY : y < lastY) << "band at " << y;
                         lastY = y;
                         std::memcpy(&got[size_t(y) * 37 * 4], rgba, size_t(rows) * 37 * 4);
                         // A row given twice would copy the same bytes again and leave got
                         // correct, so the rows are counted as well.
                         for (int r = y; r < y + rows; r++) timesGiven[r]++;
                       });
        EXPECT_EQ(got, f.rgba);
        EXPECT_EQ(timesGiven, std::vector<int>(100, 1));
      }
    }
  }
}

// The box a texture must hold: every texel outside it transparent black,
// found the same whichever way the file is coded or runs, and as small as
// the pixels allow (worked out here from the pixels themselves).
TEST(Tga, UsedBoxHoldsEveryTexelThatIsNotTransparentBlack) {
  const int w = 40, h = 30;
  struct Spot {
    int x0, y0, x1, y1;  // a block of texels, x1 and y1 past its end
    uint8_t rgba[4];
  };
  struct Case {
    const char *what;
    // Spots are painted onto a zeroed picture. The two-row case needs four of them so that blocks
    // touch in either file order: the end of row 10 runs on into row 11 from the top, the end of
    // row 20 into row 19 from the bottom.
    std::vector<Spot> spots;
  } cases[] = {
      {"nothing", {}},
      {"the first texel", {{0, 0, 1, 1, {1, 0, 0, 0}}}},
      {"the far corner", {{39, 29, 40, 30, {0, 0, 0, 1}}}},
      {"a block inside", {{3, 4, 13, 10, {200, 10, 10, 255}}}},
      {"colour under no opacity", {{6, 21, 7, 22, {0, 0, 9, 0}}}},
      // One run in a top-left file, then one in a bottom-left file.
      {"a run from one row into the next",
       {{35, 10, 40, 11, {5, 5, 5, 5}},
        {0, 11, 5, 12, {5, 5, 5, 5}},
        {35, 20, 40, 21, {5, 5, 5, 5}},
        {0, 19, 5, 20, {5, 5, 5, 5}}}},
      {"the last column only", {{39, 2, 40, 3, {255, 255, 255, 255}}}},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    int wantWidth = 0, wantHeight = 0;
    for (const Spot &s : c.spots) {
      for (int y = s.y0; y < s.y1; y++) {
        for (int x = s.x0; x < s.x1; x++) std::memcpy(&rgba[(size_t(y) * w + x) * 4], s.rgba, 4);
      }
    }
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        const uint8_t *p = &rgba[(size_t(y) * w + x) * 4];
        // Looks at all four channels, so colour with zero alpha counts as used. The box starts at
        // the top-left corner, hence last column and row plus one: the block in columns 3 to 12
        // and rows 4 to 9 wants 13 by 10, an empty picture 0 by 0.
        if (p[0] | p[1] | p[2] | p[3])
          wantWidth = std::max(wantWidth, x + 1), wantHeight = std::max(wantHeight, y + 1);
      }
    }
    for (bool rle : {false, true}) {
      for (bool topLeft : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (rle ? ", rle" : ", raw") +
                     (topLeft ? ", top-left" : ", bottom-left"));
        std::vector<uint8_t> file = TgaTestFile(rgba, w, h, rle, topLeft);
        TgaPicture picture;
        ASSERT_TRUE(TgaCheck(file.data(), file.size(), &picture));
        EXPECT_EQ(picture.usedWidth, wantWidth);
        EXPECT_EQ(picture.usedHeight, wantHeight);
      }
    }
  }
  // Without alpha every texel is opaque, so used.
  std::vector<uint8_t> file = Uncompressed(24, false);
  TgaPicture picture;
  ASSERT_TRUE(TgaCheck(file.data(), file.size(), &picture));
  EXPECT_EQ(picture.usedWidth, 3);
  EXPECT_EQ(picture.usedHeight, 2);
}

TEST(Tga, CheckRefusesWhatDecodeRefuses) {
  // The check walks every packet, so a picture is refused before anything is
  // made for it: a cut run-length file, a packet past the last pixel.
  const TgaTestPicture f = MakeTgaTestPicture(20, 9, true, false);
  TgaPicture picture;
  ASSERT_TRUE(TgaCheck(f.file.data(), f.file.size(), &picture));
  for (size_t cut : {size_t(19), f.file.size() / 2, f.file.size() - 1}) {
    EXPECT_FALSE(TgaCheck(f.file.data(), cut, &picture)) << cut;
    // The successful check above set the width to 20, so a refusal has to clear it.
    EXPECT_EQ(picture.width, 0);
  }
  std::vector<uint8_t> over = Header(10, 2, 2, 32, 8);
  over.push_back(0x80 | 3);  // a run of all four pixels
  over.insert(over.end(), {1, 2, 3, 4});
  ASSERT_TRUE(TgaCheck(over.data(), over.size(), &picture));
  // Without an id field the packet head is at byte 18. Only its count changes, 0x83 to 0x84, so
  // the fifth pixel is the sole reason to refuse.
  over[18] = 0x80 | 4;  // five
  EXPECT_FALSE(TgaCheck(over.data(), over.size(), &picture));
}

TEST(Tga, LargestAcceptedSide) {
  std::vector<uint8_t> file = Header(10, kTgaMaxSide, 1, 32, 8);
  // Each 0xFF is a run of 127 + 1 = 128 pixels, the longest a packet holds. They fill the row
  // exactly only while kTgaMaxSide is a multiple of 128.
  for (int i = 0; i < kTgaMaxSide / 128; i++) {
    file.push_back(0xFF);
    file.insert(file.end(), {1, 2, 3, 4});
  }
  TgaImage image;
  ASSERT_TRUE(TgaDecode(file.data(), file.size(), &image));
  EXPECT_EQ(image.width, kTgaMaxSide);
  EXPECT_EQ(image.rgba[(kTgaMaxSide - 1) * 4], 3);
}

TEST(Tga, MalformedFilesLeaveThePictureEmpty) {
  std::vector<uint8_t> good = Uncompressed(32, false);
  // Patches one byte in a copy of the good file. Zeroing byte 12 or 14 is enough to make a side 0,
  // since the fixture's high bytes are 0 already.
  auto with = [&](int offset, uint8_t value) {
    std::vector<uint8_t> f = good;
    f[offset] = value;
    return f;
  };
  auto cut = [](std::vector<uint8_t> f, size_t keep) {
    f.resize(keep);
    return f;
  };
  std::vector<uint8_t> rleOverrun = Header(10, 2, 1, 32, 8);
  rleOverrun.insert(rleOverrun.end(), {0x82, 1, 2, 3, 4});  // a run of 3 into 2 pixels
  // A run of 2 and a raw packet of 2 would fill the four pixels, but the raw one has 5 of its 8
  // bytes.
  std::vector<uint8_t> rleShort = Header(10, 4, 1, 32, 8);
  rleShort.insert(rleShort.end(), {0x81, 1, 2, 3, 4, 0x01, 1, 2, 3, 4, 5});  // raw packet cut
  std::vector<uint8_t> rleNoPackets = Header(10, 4, 1, 32, 8);
  rleNoPackets.insert(rleNoPackets.end(), {0x80, 1, 2, 3, 4});  // one pixel of four
  std::vector<uint8_t> huge = Header(10, 8192, 8192, 32, 8);
  // 67108864 / 128 = 524288 packets cover the picture exactly, so its size, not a missing or
  // surplus packet, has to be what refuses it.
  for (int i = 0; i < 8192 * 8192 / 128; i++) huge.insert(huge.end(), {0xFF, 1, 2, 3, 4});

  struct Case {
    const char *what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"empty", {}},
      {"header cut", cut(good, 17)},
      {"id field past the end", cut(Header(2, 1, 1, 32, 8, 0), 18)},
      {"id field longer than the file", with(0, 200)},
      {"pixels cut", cut(good, good.size() - 1)},
      {"colour-mapped", with(1, 1)},
      {"colour-mapped type", with(2, 1)},
      {"greyscale", with(2, 3)},
      {"RLE colour-mapped", with(2, 9)},
      {"unknown type", with(2, 0)},
      {"depth 16", with(16, 16)},
      {"depth 8", with(16, 8)},
      {"depth 0", with(16, 0)},
      {"width 0", with(12, 0)},
      {"height 0", with(14, 0)},
      {"width above the largest side", Header(2, kTgaMaxSide + 1, 1, 32, 8)},
      {"height above the largest side", Header(2, 1, kTgaMaxSide + 1, 32, 8)},
      {"65535 by 65535", Header(2, 65535, 65535, 32, 8)},
      {"huge RLE with a few bytes", Header(10, 8192, 8192, 32, 8)},
      // Every run packet there: 2.6 MB that would ask for 256 MB.
      {"8192 by 8192 in whole RLE runs", huge},
      {"right-to-left rows", with(17, 8 | 0x10)},
      {"interleaved rows", with(17, 8 | 0x40)},
      {"24-bit claiming alpha", Header(2, 1, 1, 24, 8)},
      {"RLE run past the picture", rleOverrun},
      {"RLE raw packet cut", rleShort},
      {"RLE out of packets", rleNoPackets},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Start from a decoded picture: a failure must not leave it behind.
    TgaImage image;
    ASSERT_TRUE(TgaDecode(good.data(), good.size(), &image));
    EXPECT_FALSE(TgaDecode(c.file.data(), c.file.size(), &image));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_TRUE(image.rgba.empty());
  }
}

TEST(Tga, LoadFile) {
  std::string folder = MakeTempFolder();
  std::string path = folder + "/picture.tga";
  std::vector<uint8_t> file = Uncompressed(32, true);
  FILE *out = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(out);
  std::fwrite(file.data(), 1, file.size(), out);
  // Closing flushes the buffered bytes; loading earlier could find an incomplete file.
  std::fclose(out);

  TgaImage image;
  ASSERT_TRUE(TgaLoadFile(path.c_str(), &image));
  ExpectFixture(image, 32);
  EXPECT_FALSE(TgaLoadFile((folder + "/missing.tga").c_str(), &image));
  EXPECT_TRUE(image.rgba.empty());
  EXPECT_FALSE(TgaLoadFile(folder.c_str(), &image));  // a folder, not a file
  std::remove(path.c_str());
  // A folder can be removed only once it is empty, so the picture goes first.
  std::remove(folder.c_str());
}

}  // namespace
