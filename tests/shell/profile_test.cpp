// The profile file: what a load takes from files of every length, what a save
// writes, and that a failed or interrupted save leaves the old file whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/profile.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fourteen integers as the file holds them, least significant byte first.
Bytes FileBytes(const std::vector<int32_t> &fields) {
  Bytes bytes;
  for (int32_t field : fields) {
    uint32_t v = static_cast<uint32_t>(field);
    bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
  }
  return bytes;
}

void WriteFile(const std::string &path, const Bytes &bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

Bytes ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<int32_t> Fields(const Profile &p) {
  return {p.soundLevel, p.musicLevel, p.scores[0], p.scores[1], p.scores[2],
          p.scores[3],  p.scores[4],  p.scores[5], p.waves[0],  p.waves[1],
          p.waves[2],   p.waves[3],   p.waves[4],  p.waves[5]};
}

const std::vector<int32_t> kBuiltIn = {10, 10, 3000, 2000, 1000, 500, 250, 0, 5, 4, 3, 2, 1, 0};
const std::vector<int32_t> kCustom = {3, 7,  90000, 8000, 700, 60, 5,
                                      4, 12, 11,    10,   9,   8,  0x0A0B0C0D};

class ProfileFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = MakeTempFolder();
    path = folder + "/quilbar.prf";
  }
  void TearDown() override {
    chmod(folder.c_str(), 0700);
    std::filesystem::remove_all(folder);
  }
  std::string folder, path;
};

struct LoadCase {
  const char *name;
  bool present;
  Bytes bytes;
  std::vector<int32_t> record;  // the record after the load
  int32_t soundLevel, musicLevel;
};

Bytes Prefix(const std::vector<int32_t> &fields, size_t n) {
  Bytes all = FileBytes(fields);
  all.resize(n);
  return all;
}

TEST_F(ProfileFile, LoadTakesWhatTheFileHas) {
  Bytes longer = FileBytes(kCustom);
  longer.insert(longer.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE});
  std::vector<int32_t> firstLevelOnly = kBuiltIn;
  firstLevelOnly[0] = 7;
  std::vector<int32_t> levelsOnly = kBuiltIn;
  levelsOnly[0] = 3;
  levelsOnly[1] = 7;
  // 55 bytes: the last field keeps the built-in top byte (0) under the file's
  // three lower bytes.
  std::vector<int32_t> allButOneByte = kCustom;
  allButOneByte[13] = 0x000B0C0D;
  std::vector<int32_t> wildLevels = kBuiltIn;
  wildLevels[0] = -3;
  wildLevels[1] = 99;
  const std::vector<int32_t> outOfOrder = {5, 5, 100, 5000, 20, 7, 3000, 1, 1, 2, 3, 4, 5, 6};

  const LoadCase cases[] = {
      {"no file", false, {}, kBuiltIn, 10, 10},
      {"empty", true, {}, kBuiltIn, 10, 10},
      {"3 bytes", true, {7, 0, 0}, firstLevelOnly, 7, 10},
      {"8 bytes", true, Prefix(kCustom, 8), levelsOnly, 3, 7},
      {"55 bytes", true, Prefix(kCustom, 55), allButOneByte, 3, 7},
      {"56 bytes", true, FileBytes(kCustom), kCustom, 3, 7},
      {"61 bytes", true, longer, kCustom, 3, 7},
      {"levels out of range", true, FileBytes(wildLevels), wildLevels, 0, 10},
      {"table out of order", true, FileBytes(outOfOrder), outOfOrder, 5, 5},
  };
  for (const LoadCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    if (c.present) WriteFile(path, c.bytes);
    // Something of an earlier load must not leak into this one.
    profile.scores[2] = -12345;
    SoundLevel = MusicLevel = 4;
    ProfileLoadFrom(path.c_str());
    EXPECT_EQ(Fields(profile), c.record);
    EXPECT_EQ(SoundLevel, c.soundLevel);
    EXPECT_EQ(MusicLevel, c.musicLevel);
  }
}

TEST_F(ProfileFile, SaveWritesTheLiveLevelsAndTheTableLittleEndian) {
  WriteFile(path, FileBytes(kCustom));
  ProfileLoadFrom(path.c_str());
  SoundLevel = 0;
  MusicLevel = 9;
  profile.scores[0] = -2;
  profile.waves[0] = 0x11223344;

  ASSERT_TRUE(ProfileSaveTo(path.c_str()));
  Bytes written = ReadFile(path);
  ASSERT_EQ(written.size(), 56u);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 12),
            (Bytes{0, 0, 0, 0, 9, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Bytes(written.begin() + 32, written.begin() + 36), (Bytes{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(Bytes(written.begin() + 52, written.end()), (Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(ProfileFile, OutOfRangeLevelsAreSavedClamped) {
  std::vector<int32_t> wild = kBuiltIn;
  wild[0] = -3;
  wild[1] = 99;
  WriteFile(path, FileBytes(wild));
  ProfileLoadFrom(path.c_str());
  ASSERT_TRUE(ProfileSaveTo(path.c_str()));
  std::vector<int32_t> expected = kBuiltIn;
  expected[0] = 0;
  expected[1] = 10;
  EXPECT_EQ(ReadFile(path), FileBytes(expected));
}

TEST_F(ProfileFile, NoPathOrNoFolderSavesNothing) {
  // A profile path too long for the system comes as "": nothing is read, and
  // nothing is written anywhere (not ".tmp" in the working folder).
  const std::string here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ProfileLoadFrom("");
  EXPECT_EQ(Fields(profile), kBuiltIn);
  EXPECT_FALSE(ProfileSaveTo(""));
  std::filesystem::current_path(here);
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // A folder that does not exist is not made.
  std::string nowhere = folder + "/missing/quilbar.prf";
  EXPECT_FALSE(ProfileSaveTo(nowhere.c_str()));
  EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
}

TEST_F(ProfileFile, FailedRenameRemovesTheTemporaryFile) {
  // The profile's name is taken by a folder that is not empty: the temporary
  // file is written, the rename fails.
  std::filesystem::create_directories(path + "/inside");
  EXPECT_FALSE(ProfileSaveTo(path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
}

TEST_F(ProfileFile, ALeftoverTemporaryFileDoesNotStopTheSave) {
  const Bytes old = FileBytes(kCustom);
  WriteFile(path, old);
  // What an older save, cut short after writing its temporary file, left.
  std::vector<int32_t> unsaved = kCustom;
  unsaved[2] = 123456;
  WriteFile(path + ".tmp", FileBytes(unsaved));

  ProfileLoadFrom(path.c_str());
  EXPECT_EQ(Fields(profile), kCustom);
  MusicLevel = 5;
  ASSERT_TRUE(ProfileSaveTo(path.c_str()));
  std::vector<int32_t> expected = kCustom;
  expected[1] = 5;
  EXPECT_EQ(ReadFile(path), FileBytes(expected));
  EXPECT_EQ(ReadFile(path + ".tmp"), FileBytes(unsaved));
}

TEST(ProfilePath, IsQuilbarPrfInTheDocumentsFolderWithUnixSeparators) {
  std::string path = ProfilePath();
  ASSERT_GT(path.size(), std::string("/quilbar.prf").size());
  EXPECT_EQ(path.substr(path.size() - 12), "/quilbar.prf");
  EXPECT_EQ(path.find('\\'), std::string::npos);
  EXPECT_EQ(path[0], '/');
}

}  // namespace
