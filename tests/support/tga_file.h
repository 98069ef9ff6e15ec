// TGA files made in the tests: a picture of few colours (so runs form) with
// alpha, and its file, raw or run-length coded over the file's pixel order so
// packets cross rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TgaTestPicture {
  int width, height;
  std::vector<uint8_t> rgba;  // rows from the top
  std::vector<uint8_t> file;  // 32-bit, rows bottom-up unless topLeft
};

TgaTestPicture MakeTgaTestPicture(int width, int height, bool rle, bool topLeft);
// The file of given pixels (rows from the top), coded the same way.
std::vector<uint8_t> TgaTestFile(const std::vector<uint8_t> &rgba, int width, int height, bool rle,
                                 bool topLeft);
// Writes a file's bytes to `path`; false when they could not all be written.
bool SaveTgaTestFile(const std::string &path, const std::vector<uint8_t> &file);
