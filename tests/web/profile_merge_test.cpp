// Two tabs on one profile: the merge a tab makes with local storage before
// it saves keeps every score either tab entered, counts a row both hold
// once, and never brings back what this tab itself let go.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/internal/profile_merge.h"

namespace {

struct Table {
  int32_t sound, music;
  std::vector<int32_t> scores, waves;  // six each: five rows and the one that dropped off
};

std::vector<uint8_t> Bytes(const Table &t) {
  std::vector<int32_t> fields = {t.sound, t.music};
  fields.insert(fields.end(), t.scores.begin(), t.scores.end());
  fields.insert(fields.end(), t.waves.begin(), t.waves.end());
  std::vector<uint8_t> bytes;
  for (int32_t f : fields)
    for (int b = 0; b < 4; b++) bytes.push_back(uint8_t(uint32_t(f) >> (8 * b)));
  EXPECT_EQ(bytes.size(), size_t(kMergedProfileBytes));
  return bytes;
}

const Table kBuiltIn = {10, 10, {3000, 2000, 1000, 500, 250, 0}, {5, 4, 3, 2, 1, 0}};

struct Case {
  const char *what;
  Table ours, stored;
  bool knowsStored;  // the tab last synced with `known`
  Table known;
  Table expected;
};

const Case kCases[] = {
    {"first visit in two tabs: both new scores, the shared built-in rows once",
     {3, 7, {3000, 2600, 2000, 1000, 500, 250}, {5, 6, 4, 3, 2, 1}},
     {10, 10, {3000, 2000, 1400, 1000, 500, 250}, {5, 4, 7, 3, 2, 1}},
     false,
     {},
     {3, 7, {3000, 2600, 2000, 1400, 1000, 500}, {5, 6, 4, 7, 3, 2}}},
    {"both tabs loaded the same table: the other tab's new row joins ours",
     {4, 4, {5000, 3000, 2000, 1000, 500, 250}, {9, 5, 4, 3, 2, 1}},
     {8, 2, {3000, 2000, 1200, 1000, 500, 250}, {5, 4, 6, 3, 2, 1}},
     true,
     kBuiltIn,
     {4, 4, {5000, 3000, 2000, 1200, 1000, 500}, {9, 5, 4, 6, 3, 2}}},
    {"nothing new in storage: ours as it stands, a reset of the table included",
     {2, 9, {3000, 2000, 1000, 500, 250, 0}, {9, 9, 9, 9, 9, 0}},
     {10, 10, {8000, 7000, 6000, 5000, 4000, 0}, {8, 7, 6, 5, 4, 0}},
     true,
     {10, 10, {8000, 7000, 6000, 5000, 4000, 0}, {8, 7, 6, 5, 4, 0}},
     {2, 9, {3000, 2000, 1000, 500, 250, 0}, {9, 9, 9, 9, 9, 0}}},
    {"the same score reached in another wave is another game: both kept",
     {10, 10, {3000, 2000, 1500, 1000, 500, 250}, {5, 4, 2, 3, 2, 1}},
     {10, 10, {3000, 2000, 1500, 1000, 500, 250}, {5, 4, 8, 3, 2, 1}},
     true,
     kBuiltIn,
     {10, 10, {3000, 2000, 1500, 1500, 1000, 500}, {5, 4, 2, 8, 3, 2}}},
    {"the stored rows are all lower: ours stays, and the slot below keeps ours",
     {10, 10, {9000, 8000, 7000, 6000, 5000, 4000}, {9, 8, 7, 6, 5, 4}},
     {10, 10, {3000, 2000, 1000, 500, 100, 0}, {5, 4, 3, 2, 1, 0}},
     true,
     kBuiltIn,
     {10, 10, {9000, 8000, 7000, 6000, 5000, 4000}, {9, 8, 7, 6, 5, 4}}},
};

TEST(ProfileMerge, KeepsEveryTabsScoresOnce) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> ours = Bytes(c.ours), stored = Bytes(c.stored);
    const std::vector<uint8_t> known = Bytes(c.knowsStored ? c.known : kBuiltIn);
    std::vector<uint8_t> merged(kMergedProfileBytes);
    ProfileMerge(ours.data(), stored.data(), c.knowsStored ? known.data() : nullptr, ours.data(),
                 merged.data());
    EXPECT_EQ(merged, Bytes(c.expected));
  }
}

// A tab that takes up another tab's save keeps the other tab's levels, and
// the merge may write over its own input.
TEST(ProfileMerge, TakesLevelsFromTheGivenProfileAndMayMergeInPlace) {
  std::vector<uint8_t> ours = Bytes({5, 5, {4000, 3000, 2000, 1000, 500, 250}, {6, 5, 4, 3, 2, 1}});
  const std::vector<uint8_t> stored =
      Bytes({0, 1, {3000, 2500, 2000, 1000, 500, 250}, {5, 3, 4, 3, 2, 1}});
  const std::vector<uint8_t> known = Bytes(kBuiltIn);
  ProfileMerge(ours.data(), stored.data(), known.data(), stored.data(), ours.data());
  EXPECT_EQ(ours, Bytes({0, 1, {4000, 3000, 2500, 2000, 1000, 500}, {6, 5, 3, 4, 3, 2}}));
}

}  // namespace
