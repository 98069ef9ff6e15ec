// The options panel, played through quilbara-replay with a scripted mouse:
// the level squares and their hit zones, the move sound while dragging, the
// score reset, the cursor, and Escape back to Play.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/profile_file.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/trace_query.h"

namespace {

using nlohmann::json;

// Options is highlighted from frame 25 on.
const char *kOpenOptions = "25 tap Down\n";
// Down, Down, Enter from Options: Quit, which saves the profile.
std::string QuitFrom(int frame) {
  std::ostringstream s;
  s << frame << " tap Down\n" << frame + 2 << " tap Down\n" << frame + 4 << " tap Enter\n";
  return s.str();
}

std::string Click(int frame, int x, int y) {
  std::ostringstream s;
  s << frame << " mouse " << x << " " << y << "\n"
    << frame << " button down\n"
    << frame + 1 << " button up\n";
  return s.str();
}

// The ten squares of a row as drawn in a frame: their opacities, left first.
std::vector<float> Squares(const json &frame, float top) {
  std::vector<float> alphas;
  for (const json &op : frame["ops"]) {
    if (op.value("op", "") != "fill") continue;
    std::vector<float> r = op["rect"].get<std::vector<float>>();
    if (r[1] == top && r[3] == top + 10 && r[2] - r[0] == 8) {
      EXPECT_EQ(r[0], float(115 + 15 * alphas.size()));
      alphas.push_back(op["color"][3].get<float>());
    }
  }
  return alphas;
}
// How many squares are lit, from the left.
int Lit(const json &frame, float top) {
  std::vector<float> alphas = Squares(frame, top);
  EXPECT_EQ(alphas.size(), 10u);
  int lit = 0;
  while (lit < int(alphas.size()) && alphas[lit] == 1.0f) lit++;
  for (size_t i = lit; i < alphas.size(); i++) EXPECT_EQ(alphas[i], 0.5f);
  return lit;
}
const float kSoundRow = 174, kMusicRow = 216;

int Plays(const ReplayRun &run, int from, int to, const std::string &clip) {
  return SoundCountIn(run, from, to, clip, "play");
}

// The panel draws from the menu picture alone.
std::vector<json> OpsWithSource(const json &frame, const std::vector<float> &src) {
  return ::OpsWithSource(frame, "menu.tga", src);
}

// A run with its own home folder, whose profile the test can read afterwards.
struct HomeRun {
  HomeRun() : home(MakeTempFolder()), profile(home + "/Documents/quilbar.prf") {}
  ~HomeRun() { std::filesystem::remove_all(home); }
  ReplayRun Run(const std::string &script, int opsFrom, int opsTo) {
    ReplayOptions options;
    options.home = home;
    options.frames = 400;
    options.opsFrom = opsFrom;
    options.opsTo = opsTo;
    ReplayRun run = RunReplay(script, options);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    return run;
  }
  std::string home, profile;
};

TEST(OptionsPanelReplay, ClickingSquaresSetsLevelsZeroToNine) {
  HomeRun h;
  ReplayRun run = h.Run(std::string(kOpenOptions) + Click(30, 119, 179) +  // sound square 0
                            Click(34, 254, 221) +                          // music square 9
                            Click(38, 164, 221) +                          // music square 3
                            QuitFrom(44),
                        24, 42);
  // The built-in levels are 10: all squares lit.
  EXPECT_EQ(Lit(run.frames[29], kSoundRow), 10);
  EXPECT_EQ(Lit(run.frames[29], kMusicRow), 10);
  // Square 0 itself stays lit at level 0.
  EXPECT_EQ(Lit(run.frames[31], kSoundRow), 1);
  EXPECT_EQ(Lit(run.frames[35], kMusicRow), 10);
  EXPECT_EQ(Lit(run.frames[39], kMusicRow), 4);
  EXPECT_EQ(Lit(run.frames[39], kSoundRow), 1);

  // Level 9 looks like 10 on screen; the file tells them apart.
  HomeRun again;
  again.Run(std::string(kOpenOptions) + Click(30, 254, 179) + QuitFrom(34), -1, -1);
  std::vector<int32_t> saved = ReadProfile(again.profile);
  ASSERT_EQ(saved.size(), 14u);
  EXPECT_EQ(saved[0], 9);
  EXPECT_EQ(saved[1], 10);

  saved = ReadProfile(h.profile);
  ASSERT_EQ(saved.size(), 14u);
  EXPECT_EQ(saved[0], 0);
  EXPECT_EQ(saved[1], 3);
}

TEST(OptionsPanelReplay, LevelTenComesFromTheFile) {
  HomeRun h;
  WriteProfile(h.profile, {10, 4, 3000, 2000, 1000, 500, 250, 0, 5, 4, 3, 2, 1, 0});
  ReplayRun run = h.Run(std::string(kOpenOptions) + QuitFrom(30), 26, 26);
  EXPECT_EQ(Lit(run.frames[26], kSoundRow), 10);
  EXPECT_EQ(Lit(run.frames[26], kMusicRow), 5);
  EXPECT_EQ(ReadProfile(h.profile)[0], 10);
}

TEST(OptionsPanelReplay, HitZonesAreTwentySevenPixelsHigh) {
  struct Point {
    int x, y;
    bool sound;  // in the sound row's zone of square 3
    bool music;  // in the music row's zone of square 3
  };
  // Square 3 covers x 160..168; the sound zone y 164..190, the music zone
  // y 206..232.
  const Point points[] = {
      {160, 164, true, false},  {168, 190, true, false},  {159, 177, false, false},
      {169, 177, false, false}, {164, 163, false, false}, {164, 191, false, false},
      {160, 206, false, true},  {168, 232, false, true},  {164, 205, false, false},
      {164, 233, false, false}, {159, 219, false, false}, {169, 219, false, false},
  };
  // Each point is pressed for a frame; a press on square 9 of both rows then
  // puts the levels back where every square is lit.
  std::string script = kOpenOptions;
  const int first = 30;
  for (size_t i = 0; i < std::size(points); i++) {
    int f = first + 6 * int(i);
    script += Click(f, points[i].x, points[i].y) + Click(f + 2, 254, 179) + Click(f + 4, 254, 221);
  }
  HomeRun h;
  ReplayRun run = h.Run(script, first, first + 6 * int(std::size(points)));
  for (size_t i = 0; i < std::size(points); i++) {
    SCOPED_TRACE(testing::Message() << points[i].x << "," << points[i].y);
    const json &after = run.frames[first + 6 * i + 1];
    EXPECT_EQ(Lit(after, kSoundRow), points[i].sound ? 4 : 10);
    EXPECT_EQ(Lit(after, kMusicRow), points[i].music ? 4 : 10);
  }
}

TEST(OptionsPanelReplay, DraggingPlaysTheMoveSoundOncePerChangeOnTheSoundRowOnly) {
  // Hold on sound square 9 for ten frames, then drag left to square 0, five
  // pixels a frame; then the same along the music row.
  std::ostringstream s;
  s << kOpenOptions << "30 mouse 254 179\n30 button down\n";
  int f = 40;
  for (int x = 249; x >= 115; x -= 5) s << f++ << " mouse " << x << " 179\n";
  int soundEnd = f;
  s << f << " button up\n" << f + 2 << " mouse 254 221\n" << f + 2 << " button down\n";
  f += 12;
  for (int x = 249; x >= 115; x -= 5) s << f++ << " mouse " << x << " 221\n";
  s << f << " button up\n";
  int musicEnd = f;
  HomeRun h;
  ReplayRun run = h.Run(s.str() + QuitFrom(f + 2), soundEnd, musicEnd);

  // 10 -> 9 at the first held frame, nothing more while the level matches.
  EXPECT_EQ(Plays(run, 30, 30, "menuselect.ogg"), 1);
  EXPECT_EQ(Plays(run, 31, 39, "menuselect.ogg"), 0);
  // Nine more changes, 9 -> 8 down to 1 -> 0, one sound each.
  EXPECT_EQ(Plays(run, 40, soundEnd, "menuselect.ogg"), 9);
  EXPECT_EQ(Lit(run.frames[soundEnd], kSoundRow), 1);
  EXPECT_EQ(Plays(run, soundEnd + 1, musicEnd, "menuselect.ogg"), 0);
  EXPECT_EQ(Lit(run.frames[musicEnd], kMusicRow), 1);
  std::vector<int32_t> saved = ReadProfile(h.profile);
  ASSERT_EQ(saved.size(), 14u);
  EXPECT_EQ(saved[0], 0);
  EXPECT_EQ(saved[1], 0);
}

TEST(OptionsPanelReplay, ResetPutsBackTheBuiltInScoresAndKeepsTheWaves) {
  const std::vector<int32_t> file = {6,    7,  9000, 8000, 7000, 6000, 5000,
                                     4000, 19, 18,   17,   16,   15,   14};
  const std::vector<float> kResetLit = SourceOf(Sprite(kMenuResetLabelLit));
  struct Case {
    const char *name;
    int x, y;
    bool press;
    bool lit;  // the pointed-at label shows
    bool reset;
  };
  const Case cases[] = {
      {"pressed on the label", 300, 250, true, true, true},
      {"pressed on its corner", 346, 258, true, true, true},
      {"pointed at only", 108, 237, false, true, false},
      {"pressed just right of it", 347, 250, true, false, false},
      {"pressed just below it", 300, 259, true, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HomeRun h;
    WriteProfile(h.profile, file);
    std::ostringstream s;
    s << kOpenOptions << "30 mouse " << c.x << " " << c.y << "\n";
    if (c.press) s << "32 button down\n40 button up\n";
    ReplayRun run = h.Run(s.str() + QuitFrom(44), 31, 31);
    std::vector<json> lit = OpsWithSource(run.frames[31], kResetLit);
    EXPECT_EQ(lit.size(), c.lit ? 1u : 0u);
    if (c.lit) {
      EXPECT_EQ(lit[0]["op"], "xform");
      EXPECT_EQ(lit[0]["dst"].get<std::vector<int>>(), (std::vector<int>{214, 125}));
      EXPECT_EQ(lit[0]["angle"].get<float>(), 270.0f);
    }
    // The cursor picture follows the mouse.
    std::vector<json> cursor = OpsWithSource(run.frames[31], SourceOf(Sprite(kMenuCursor)));
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0]["dst"].get<std::vector<int>>(), (std::vector<int>{c.x - 6, c.y - 6}));

    std::vector<int32_t> expected = file;
    if (c.reset) {
      const int32_t builtIn[6] = {3000, 2000, 1000, 500, 250, 0};
      for (int i = 0; i < 6; i++) expected[2 + i] = builtIn[i];
    }
    EXPECT_EQ(ReadProfile(h.profile), expected);
  }
}

TEST(OptionsPanelReplay, EscapeReturnsToPlayThePanelGoesAndPlayLightsAtTheRelease) {
  HomeRun h;
  ReplayRun run = h.Run(std::string(kOpenOptions) + "30 down Escape\n33 up Escape\n", 28, 36);
  const std::vector<float> soundLabel = {512, 248, 533, 453};
  EXPECT_EQ(run.frames[29]["state"]["menuSelection"], 1);
  // The panel still draws in the frame that sees Escape.
  EXPECT_EQ(OpsWithSource(run.frames[30], soundLabel).size(), 1u);
  EXPECT_EQ(run.frames[30]["state"]["menuSelection"], 0);
  for (int f = 31; f <= 36; f++) {
    EXPECT_TRUE(OpsWithSource(run.frames[f], soundLabel).empty()) << f;
    EXPECT_EQ(run.frames[f]["state"]["menuSelection"], 0);
  }
  // The panel clears every highlight; the menu lights Play again at its next
  // message, which in a window is the release of Escape. While Escape is held
  // no item is lit. No game starts.
  struct Case {
    int frame;
    int lit;  // the item drawn lit, -1 for none
  } cases[] = {{30, 1}, {31, -1}, {32, -1}, {33, 0}, {36, 0}};
  const float y1[4] = {10, 37, 66, 94};
  for (const Case &c : cases) {
    for (int item = 0; item < 4; item++) {
      const float y = y1[item] + (item == c.lit ? 117 : 0);
      EXPECT_EQ(OpsWithSource(run.frames[c.frame], {481, y, 643, y + 30}).size(), 1u)
          << "frame " << c.frame << ", item " << item;
    }
  }
  for (const json &frame : run.frames) EXPECT_EQ(frame["screen"], "menu");
}

TEST(OptionsPanelReplay, LabelsLieAcrossThePanel) {
  HomeRun h;
  ReplayRun run = h.Run(kOpenOptions, 26, 26);
  struct Label {
    std::vector<float> src;
    int x, y;
  };
  const Label labels[] = {{SourceOf(Sprite(kMenuSoundLabel)), 200, 60},
                          {SourceOf(Sprite(kMenuMusicLabel)), 205, 100},
                          {SourceOf(Sprite(kMenuResetLabel)), 217, 125}};
  for (const Label &l : labels) {
    std::vector<json> ops = OpsWithSource(run.frames[26], l.src);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0]["op"], "xform");
    EXPECT_EQ(ops[0]["dst"].get<std::vector<int>>(), (std::vector<int>{l.x, l.y}));
    EXPECT_EQ(ops[0]["angle"].get<float>(), 270.0f);
    EXPECT_EQ(ops[0]["zoom"].get<float>(), 1.0f);
    EXPECT_EQ(ops[0]["alpha"].get<float>(), 1.0f);
  }
}

}  // namespace
