// quilbara-assetgen itself: the same bytes from every run.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps every byte as stored; a file that cannot be opened yields an empty vector.
std::vector<char> ReadAll(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The single quotes let the shell take paths with spaces whole. The result is the raw status of
// std::system, compared only with zero.
int Generate(const std::string &folder) {
  const std::string command = "'" + BuildPath("quilbara-assetgen") + "' --out '" + folder + "'";
  return std::system(command.c_str());
}

TEST(Generator, TwoRunsWriteIdenticalFiles) {
  const std::string a = MakeTempFolder(), b = MakeTempFolder();
  ASSERT_EQ(Generate(a), 0);
  ASSERT_EQ(Generate(b), 0);
  int files = 0;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(a)) {
    if (!entry.is_regular_file()) continue;
    const auto relative = std::filesystem::relative(entry.path(), a);
    ASSERT_TRUE(std::filesystem::exists(b / relative)) << relative;
    // Compared inside EXPECT_TRUE so that a mismatch prints the file's name, not both files'
    // bytes.
    EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(b / relative)) << relative << " differs";
    files++;
  }
  // 27 in all: without this count, two runs that wrote nothing would pass as identical.
  EXPECT_EQ(files, 4 + 17 + 1 + 4 + 1);  // pictures, sounds, element list, icons, window icon
  std::filesystem::remove_all(a);
  std::filesystem::remove_all(b);
}

TEST(Generator, RefusesAnUnknownOption) {
  // Dropping stderr keeps whatever the refusal prints there out of the test log.
  const std::string command = "'" + BuildPath("quilbara-assetgen") + "' --bogus 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
