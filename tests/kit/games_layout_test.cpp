// The game's own folder when it is installed as Debian's games are: the
// program in PREFIX/games/, the data in PREFIX/share/games/quilbara/data/.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kit/internal/games_layout.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

// The program folder PREFIX/games/ leads to PREFIX/share/games/quilbara/, so opt/q/games/ gives
// opt/q/share/games/quilbara/. That holds only if the last folder is named exactly games, has no
// data folder of its own, and the shared data is a real folder.
TEST(GamesLayoutTest, TheSharedDataFolderOnlyForAGamesFolderWithoutItsOwnData) {
  struct Case {
    const char *what;
    const char *program;                // the program folder, under the case's root
    std::vector<const char *> folders;  // made under the root
    const char *file;                   // a plain file made under the root, or null
    const char *want;                   // the game's folder under the root, or null for none
  } cases[] = {
      {"Debian's layout",
       "usr/games/",
       {"usr/games", "usr/share/games/quilbara/data"},
       nullptr,
       "usr/share/games/quilbara/"},
      {"under another prefix",
       "opt/q/games/",
       {"opt/q/games", "opt/q/share/games/quilbara/data"},
       nullptr,
       "opt/q/share/games/quilbara/"},
      {"data beside the program wins",
       "usr/games/",
       {"usr/games/data", "usr/share/games/quilbara/data"},
       nullptr,
       nullptr},
      {"no shared data", "usr/games/", {"usr/games", "usr/share/games/quilbara"}, nullptr, nullptr},
      {"shared data is a file",
       "usr/games/",
       {"usr/games", "usr/share/games/quilbara"},
       "usr/share/games/quilbara/data",
       nullptr},
      {"not a games folder",
       "usr/bin/",
       {"usr/bin", "usr/share/games/quilbara/data"},
       nullptr,
       nullptr},
      {"a folder only named like one",
       "usr/mygames/",
       {"usr/mygames", "usr/share/games/quilbara/data"},
       nullptr,
       nullptr},
  };
  for (const Case &c : cases) {
    // Each case gets a fresh root, so folders made for one cannot satisfy another. The slash lets
    // the relative paths be appended directly.
    const std::string root = MakeTempFolder() + "/";
    for (const char *folder : c.folders) fs::create_directories(root + folder);
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the lookup.
    if (c.file) std::ofstream(root + c.file) << "x";
    // A marker text shows that a failed lookup writes nothing to the buffer.
    char out[256] = "untouched";
    const bool found = GamesLayoutFolder((root + c.program).c_str(), out, sizeof out);
    if (c.want) {
      EXPECT_TRUE(found) << c.what;
      EXPECT_EQ(std::string(out), root + c.want) << c.what;
    } else {
      EXPECT_FALSE(found) << c.what;
      EXPECT_STREQ(out, "untouched") << c.what;
    }
    fs::remove_all(root);
  }
}

TEST(GamesLayoutTest, AFolderTooLongForTheBufferIsNotCut) {
  const std::string root = MakeTempFolder() + "/";
  fs::create_directories(root + "games");
  fs::create_directories(root + "share/games/quilbara/data");
  const std::string want = root + "share/games/quilbara/";
  char out[512];
  // The fill has no terminator, so after a refusal only single characters may be read, not a
  // string.
  std::memset(out, 'u', sizeof out);
  // A buffer of exactly the path's length has no room for the terminating zero, so it must be
  // refused and left unwritten. One byte more is just enough.
  EXPECT_FALSE(GamesLayoutFolder((root + "games/").c_str(), out, want.size()));
  EXPECT_EQ(out[0], 'u');
  EXPECT_TRUE(GamesLayoutFolder((root + "games/").c_str(), out, want.size() + 1));
  EXPECT_EQ(std::string(out), want);
  // A null program folder is answered with false.
  EXPECT_FALSE(GamesLayoutFolder(nullptr, out, sizeof out));
  fs::remove_all(root);
}
