// libFuzzer target: the user-dirs.dirs reader on a file of arbitrary bytes.
// Whatever it gives must be a folder the game can use: empty, or an absolute
// path without control characters or a trailing "/", and the same answer
// for the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/internal/user_dirs.h"

namespace {

void Check(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_user_dirs: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > kUserDirsBytes) return 0;  // the reader never sees more
  const char *text = reinterpret_cast<const char *>(data);
  const std::string folder = UserDirsDocuments(text, size, "/home/fuzz");
  if (folder.empty()) return 0;
  Check(folder[0] == '/', "not an absolute path");
  Check(folder.size() == 1 || folder.back() != '/', "a trailing slash");
  for (char c : folder) {
    const unsigned char u = static_cast<unsigned char>(c);
    Check(u >= 0x20 && u != 0x7f, "a control character");
  }
  Check(UserDirsDocuments(text, size, "/home/fuzz") == folder, "two answers for one text");
  // Without a home, a $HOME value gives nothing, never a relative folder.
  const std::string homeless = UserDirsDocuments(text, size, nullptr);
  Check(homeless.empty() || homeless[0] == '/', "a relative path without a home");
  return 0;
}
