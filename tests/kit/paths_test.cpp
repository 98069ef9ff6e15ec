// SystemTools: game paths against the program folder, and the documents
// folder from the XDG settings, the home folder, or the program folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "kit/internal/backend.h"
#include "kit/system.h"
#include "support/test_support.h"

namespace {

std::string Folder() { return BackendProgramFolder(); }

TEST(MakeFilePathTest, ResolvesGamePathsAsTheRuleSays) {
  SystemTools::InitProgramFolder();
  const std::string folder = Folder();
  ASSERT_EQ(folder.back(), '/');
  struct Case {
    const char *in;
    std::string want;
  } cases[] = {
      {"data\\menu.tga", folder + "data/menu.tga"},
      {"data/audio/ching.ogg", folder + "data/audio/ching.ogg"},
      {"\\data\\menu.tga", folder + "data/menu.tga"},     // one leading "\" dropped
      {"\\\\data\\menu.tga", folder + "/data/menu.tga"},  // only one
      {":data\\menu.tga", folder + "data/menu.tga"},      // or one ":"
      {"/home/ann/Documents\\quilbar.prf", "/home/ann/Documents/quilbar.prf"},  // absolute: kept
      {"/", "/"},
      {"C:\\games\\quilbar.prf", "C:/games/quilbar.prf"},  // drive-like: as it stands
      {"\\C:\\x", "C:/x"},
      {"a:", "a:"},
      {"ab:c", folder + "ab:c"},
      {"", folder},
      {"\\", folder},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SystemTools::MakeFilePath(c.in), c.want) << "\"" << c.in << "\"";
}

TEST(MakeFilePathTest, LongPathsAreWholeOrUnusableNeverCut) {
  SystemTools::InitProgramFolder();
  const std::string folder = Folder();
  const size_t most = SystemTools::kPathBytes - 1;  // characters before the zero
  const std::string relativeFits(most - folder.size(), 'y');
  struct Case {
    std::string in, want;
  } cases[] = {
      {relativeFits, folder + relativeFits},
      {relativeFits + "y", ""},
      {"/" + std::string(most - 1, 'a'), "/" + std::string(most - 1, 'a')},
      {"/" + std::string(most, 'a'), ""},
      {std::string(5000, 'x'), ""},
      {"C:" + std::string(5000, 'x'), ""},
      // The old 260-character cut of a long folder's profile path.
      {"/" + std::string(250, 'd') + "\\quilbar.prf", "/" + std::string(250, 'd') + "/quilbar.prf"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SystemTools::MakeFilePath(c.in.c_str()), c.want) << c.in.size() << " characters";
}

// The environment of one documents-folder case, put back afterwards.
class DocumentsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("HOME", &home);
    Save("XDG_CONFIG_HOME", &config);
    root = MakeTempFolder();
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (root + "/home").c_str(), 1);
    mkdir((root + "/home").c_str(), 0755);
  }
  void TearDown() override {
    Restore("HOME", home);
    Restore("XDG_CONFIG_HOME", config);
  }
  static void Save(const char *name, std::pair<bool, std::string> *into) {
    const char *value = std::getenv(name);
    *into = {value != nullptr, value ? value : ""};
  }
  static void Restore(const char *name, const std::pair<bool, std::string> &value) {
    if (value.first)
      setenv(name, value.second.c_str(), 1);
    else
      unsetenv(name);
  }
  void WriteUserDirs(const std::string &folder, const std::string &text) {
    mkdir(folder.c_str(), 0755);
    std::ofstream(folder + "/user-dirs.dirs") << text;
  }
  static bool IsFolder(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }
  std::pair<bool, std::string> home, config;
  std::string root;
};

TEST_F(DocumentsFolderTest, FromUserDirsFileAndCreated) {
  const std::string home = root + "/home";
  struct Case {
    const char *line;
    std::string want;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", home + "/Papers"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My Files/docs/\"", home + "/My Files/docs"},
      {"  XDG_DOCUMENTS_DIR=\"$HOME\"", home},
  };
  for (const Case &c : cases) {
    WriteUserDirs(home + "/.config",
                  "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "#XDG_DOCUMENTS_DIR=\"$HOME/Old\"\n" +
                      std::string(c.line) + "\nXDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(SystemTools::DocumentsFolder(), c.want) << c.line;
    EXPECT_TRUE(IsFolder(c.want)) << c.line;
  }
}

TEST_F(DocumentsFolderTest, XdgConfigHomeNamesTheFileAndAbsolutePathsWork) {
  const std::string config = root + "/config";
  WriteUserDirs(config, "XDG_DOCUMENTS_DIR=\"" + root + "/elsewhere/deep/docs\"\n");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(SystemTools::DocumentsFolder(), root + "/elsewhere/deep/docs");
  EXPECT_TRUE(IsFolder(root + "/elsewhere/deep/docs"));
}

TEST_F(DocumentsFolderTest, WithoutASettingItIsHomeDocuments) {
  // No user-dirs.dirs at all, then one that does not name the documents.
  EXPECT_EQ(SystemTools::DocumentsFolder(), root + "/home/Documents");
  EXPECT_TRUE(IsFolder(root + "/home/Documents"));
  WriteUserDirs(root + "/home/.config",
                "XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_DOCUMENTS_DIR=\"relative\"\n");
  EXPECT_EQ(SystemTools::DocumentsFolder(), root + "/home/Documents");

  // A home that does not exist yet is made with its parents.
  setenv("HOME", (root + "/new/user/").c_str(), 1);
  EXPECT_EQ(SystemTools::DocumentsFolder(), root + "/new/user/Documents");
  EXPECT_TRUE(IsFolder(root + "/new/user/Documents"));
}

TEST_F(DocumentsFolderTest, FallsBackToTheProgramFolder) {
  SystemTools::InitProgramFolder();
  std::ofstream(root + "/plainfile") << "x";
  const std::string homes[] = {"", root + "/plainfile/home", "relative/home"};
  for (const std::string &home : homes) {
    setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(SystemTools::DocumentsFolder(), Folder()) << "HOME=" << home;
  }
  unsetenv("HOME");
  EXPECT_EQ(SystemTools::DocumentsFolder(), Folder());
  // A documents setting that cannot be made falls back the same way.
  setenv("HOME", (root + "/home").c_str(), 1);
  WriteUserDirs(root + "/home/.config", "XDG_DOCUMENTS_DIR=\"" + root + "/plainfile/docs\"\n");
  EXPECT_EQ(SystemTools::DocumentsFolder(), Folder());
}

TEST_F(DocumentsFolderTest, ABackslashInAFolderOfTheSystemIsKept) {
  // HOME and a user-dirs.dirs value hold a backslash that is part of the
  // folder's name; only the game's own "\\" before quilbar.prf is a separator.
  const std::string home = root + "/back\\slash";
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(SystemTools::DocumentsFolder(), home + "/Documents");
  EXPECT_EQ(SystemTools::MakeFilePath((home + "/Documents\\quilbar.prf").c_str()),
            home + "/Documents/quilbar.prf");

  WriteUserDirs(home + "/.config", "XDG_DOCUMENTS_DIR=\"$HOME/my\\\\docs\"\n");
  const std::string docs = home + "/my\\docs";
  EXPECT_EQ(SystemTools::DocumentsFolder(), docs);
  EXPECT_TRUE(IsFolder(docs));
  EXPECT_EQ(SystemTools::MakeFilePath((docs + "\\quilbar.prf").c_str()), docs + "/quilbar.prf");
}

TEST_F(DocumentsFolderTest, ASpecialOrHugeUserDirsFileIsNoFileAndNeverBlocks) {
  const std::string config = root + "/home/.config";
  const std::string file = config + "/user-dirs.dirs";
  const std::string fallback = root + "/home/Documents";
  mkdir(config.c_str(), 0755);

  // A FIFO with no writer: opening it must not wait for one.
  ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
  EXPECT_EQ(SystemTools::DocumentsFolder(), fallback);
  unlink(file.c_str());
  // A device that never ends.
  ASSERT_EQ(symlink("/dev/zero", file.c_str()), 0);
  EXPECT_EQ(SystemTools::DocumentsFolder(), fallback);
  unlink(file.c_str());

  // A file far longer than the bound: its first lines count, and the line
  // that the bound cuts is not taken for a shorter one.
  const std::string first = "XDG_DOCUMENTS_DIR=\"$HOME/First\"\n";
  const std::string cut = "XDG_DOCUMENTS_DIR=" + root + "/Cut";
  const size_t filler = 16384 - first.size() - cut.size();
  std::string text = first + "#" + std::string(filler - 2, 'f') + "\n" + cut +
                     "-here-by-the-bound\n" + std::string(100000, '#') + "\n";
  WriteUserDirs(config, text);
  EXPECT_EQ(SystemTools::DocumentsFolder(), root + "/home/First");
  EXPECT_FALSE(IsFolder(root + "/Cut"));
}

}  // namespace
