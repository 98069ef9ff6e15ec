// libFuzzer target: the TGA reader on arbitrary bytes. A picture it accepts
// must have the size it claims.
#include <cstdlib>

#include "kit/internal/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TgaImage image;
  if (TgaDecode(data, size, &image)) {
    if (image.width < 1 || image.height < 1 || image.width > kTgaMaxSide ||
        image.height > kTgaMaxSide ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
      std::abort();
  } else if (image.width != 0 || image.height != 0 || !image.rgba.empty()) {
    std::abort();
  }
  return 0;
}
