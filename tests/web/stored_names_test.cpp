// Names from the browser's local storage that may become files: the game's
// own, and nothing that reaches outside the documents folder or one folder
// down in it.
#include <gtest/gtest.h>

#include "kit/internal/stored_names.h"

namespace {

struct NameCase {
  const char *name;
  bool allowed;
};

const NameCase kNames[] = {
    {"quilbar.prf", true},
    {"replays/last.qbreplay", true},
    {"replays/score-3000-wave-5.qbreplay", true},
    {"replays/score--5-wave-1.qbreplay", true},  // a negative score is still one name
    {"", false},
    {".", false},
    {"..", false},
    {"../quilbar.prf", false},
    {"replays/../../etc", false},
    {"replays/..", false},
    {"/etc/passwd", false},
    {"replays/", false},
    {"/last.qbreplay", false},
    {"replays/deeper/last.qbreplay", false},
    {"replays\\..\\quilbar.prf", false},  // the kit turns '\' into '/' in paths
    {"quilbar.prf.tmp", false},           // half a save
    {"replays/last.qbreplay.tmp.1", false},
    {".hidden", false},
    {"replays/.last", false},
    {"name with space", false},
    {"caf\xc3\xa9", false},
    {"new\nline", false},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},  // 65
};

TEST(StoredNamesTest, OnlyPlainNamesAndOneFolderDown) {
  for (const NameCase &c : kNames)
    EXPECT_EQ(StoredNameAllowed(c.name), c.allowed) << '"' << c.name << '"';
}

}  // namespace
