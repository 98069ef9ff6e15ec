/*
 * Keeps one static image per picture, so the references handed out stay valid and later calls skip
 * the file.
 */
#include "asset_files.h"

#include "support/test_support.h"

#include <string>

const TgaImage &AtlasImage(AtlasPicture picture) {
  static TgaImage images[kPicCount];
  static bool loaded[kPicCount];
  if (!loaded[picture]) {
    const std::string path = BuildPath(std::string("data/") + kAtlasPictures[picture].file);
    TgaLoadFile(path.c_str(), &images[picture]);
    loaded[picture] = true;
  }
  return images[picture];
}
