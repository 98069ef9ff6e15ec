// The title menu, played through quilbara-replay: the title's slide and
// landing, the music after the chime, moving the selection, the panels
// coming and going, quitting, closing, and the fade into a game and back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/internal/decode_ogg.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/trace_query.h"

namespace {

using nlohmann::json;

// The draws of a frame that take this sprite from the menu picture.
std::vector<json> MenuOps(const json &frame, int sprite) {
  return OpsWithSource(frame, "menu.tga", SourceOf(Sprite(sprite)));
}

// The pale cyan veil of the fade into a game.
std::vector<float> VeilAlphas(const json &frame) {
  std::vector<float> alphas;
  for (const json &op : frame["ops"]) {
    if (op.value("op", "") == "fill" &&
        op["rect"].get<std::vector<float>>() == std::vector<float>{0, 0, 480, 480}) {
      std::vector<float> color = op["color"].get<std::vector<float>>();
      if (std::abs(color[0] - 0.4f) < 1e-6 && std::abs(color[1] - 0.9f) < 1e-6 &&
          color[2] == 1.0f) {
        alphas.push_back(color[3]);
      }
    }
  }
  return alphas;
}

// Plays the script for `frames` frames, tracing the draws of frames opsFrom
// to opsTo.
ReplayRun PlayMenu(const std::string &script, int frames, int opsFrom, int opsTo) {
  ReplayOptions options;
  options.frames = frames;
  options.opsFrom = opsFrom;
  options.opsTo = opsTo;
  return RunReplay(script, options);
}

// The run ended normally after flipping every one of its `frames` frames.
testing::AssertionResult PlayedAll(const ReplayRun &run, size_t frames) {
  if (run.exitStatus != 0) {
    return testing::AssertionFailure() << "exit status " << run.exitStatus << ": " << run.errors;
  }
  if (run.frames.size() != frames) {
    return testing::AssertionFailure() << run.frames.size() << " frames flipped, not " << frames;
  }
  return testing::AssertionSuccess();
}

TEST(MenuReplay, TitleStripsSlideInOverTwentyFramesThenTheChimeThenTheMusic) {
  ReplayRun run = PlayMenu("", 400, 0, 24);
  ASSERT_TRUE(PlayedAll(run, 400));

  // x of the upper strip, frame by frame; the lower strip mirrors it from the
  // right. slide grows by 0.05 in single precision, and the products are
  // truncated toward zero (-287 and 288 at frame 8).
  const int upper[] = {-480, -456, -432, -408, -384, -360, -336, -312, -287, -263, -239, -215,
                       -191, -167, -143, -119, -95,  -71,  -47,  -23,  0,    0,    0};
  const int lower[] = {480, 456, 432, 408, 384, 360, 336, 312, 288, 263, 239, 215,
                       191, 167, 143, 119, 95,  71,  47,  23,  0,   0,   0};
  for (int f = 0; f < 23; f++) {
    SCOPED_TRACE(f);
    auto up = MenuOps(run.frames[f], kMenuTitle);
    auto low = MenuOps(run.frames[f], kMenuSubtitle);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(low.size(), 1u);
    EXPECT_EQ(up[0]["op"], "alpha");
    EXPECT_EQ(up[0]["dst"].get<std::vector<int>>(), (std::vector<int>{upper[f], 0}));
    EXPECT_EQ(low[0]["dst"].get<std::vector<int>>(), (std::vector<int>{lower[f], 99}));
  }

  // The slide sound runs from the first frame until the title lands in the
  // twentieth, where the chime plays (frame 0 also holds the silent warm-up
  // play of the chime's file).
  // Loading the bank plays the chime's file once at volume 0, before anything
  // else is heard.
  const json &first = run.frames[0]["sounds"];
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], (json{{"clip", "ching.ogg"}, {"do", "volume"}, {"volume", 0}}));
  EXPECT_EQ(first[1], (json{{"clip", "ching.ogg"}, {"do", "play"}, {"volume", 0}}));
  EXPECT_EQ(FirstFrameWithSound(run, "scrollmenu.ogg", "play"), 0);
  EXPECT_EQ(FirstFrameWithSound(run, "scrollmenu.ogg", "stop"), 19);
  EXPECT_EQ(FirstFrameWithSound(run, "ching.ogg", "play", 1), 19);
  EXPECT_EQ(SoundCountIn(run, 1, 399, "ching.ogg", "play"), 1);

  // The music waits for the chime to die away, then starts once and plays on.
  // Each flip plays 14 ms of sound, so the chime that starts in frame 19 has
  // died away when its length has been played.
  PcmSound chime;
  ASSERT_TRUE(OggLoadFile(BuildPath("data/audio/ching.ogg").c_str(), &chime));
  double chimeMs = 1000.0 * chime.Frames() / chime.rate;
  int silentFrom = 19 + int(std::ceil(chimeMs / 14.0));
  int music = FirstFrameWithSound(run, "menu.ogg", "stream");
  EXPECT_GE(music, silentFrom - 1);
  EXPECT_LE(music, silentFrom + 1);
  EXPECT_EQ(SoundCountIn(run, 0, 399, "menu.ogg", "stream"), 1);
}

TEST(MenuReplay, UpAndDownMoveTheSelectionWithWrapAndShowThePanels) {
  ReplayRun run = PlayMenu(
      "25 tap Up\n"    // Play -> Quit
      "30 tap Down\n"  // Quit -> Play
      "35 tap Down\n"  // Options
      "40 tap Down\n"  // High scores
      "45 tap Up\n"    // Options again
      "50 tap Down\n"
      "52 tap Down\n",  // Quit
      60, 20, 59);
  ASSERT_TRUE(PlayedAll(run, 60));

  struct Step {
    int frame, selection;
  };
  const Step steps[] = {{24, 0}, {25, 3}, {30, 0}, {35, 1}, {40, 2}, {45, 1}, {50, 2}, {52, 3}};
  for (const Step &s : steps) {
    SCOPED_TRACE(s.frame);
    const json &frame = run.frames[s.frame];
    EXPECT_EQ(frame["state"]["menuSelection"], s.selection);
    // The highlighted item is drawn from its lit label.
    for (int item = 0; item < 4; item++) {
      const int label = (item == s.selection ? kMenuPlayLit : kMenuPlay) + item;
      EXPECT_EQ(MenuOps(frame, label).size(), 1u) << "item " << item;
    }
    // The sound label is drawn only by the options panel, the dot only by
    // the score panel.
    EXPECT_EQ(!MenuOps(frame, kMenuSoundLabel).empty(), s.selection == 1);
    EXPECT_EQ(!MenuOps(frame, kMenuDot).empty(), s.selection == 2);
    if (s.frame != 24) {
      EXPECT_EQ(SoundCount(frame, "menuselect.ogg", "play"), 1);
    }
  }
  EXPECT_EQ(SoundCountIn(run, 0, 59, "menuselect.ogg", "play"), 7);
}

TEST(MenuReplay, EnterOnOptionsOrHighScoresIsIgnored) {
  ReplayRun run = PlayMenu(
      "25 tap Down\n"
      "30 tap Enter\n"  // on Options
      "35 tap Down\n"
      "40 tap Enter\n"  // on High scores
      "45 tap Down\n",  // the keys still work
      80, 0, 79);
  ASSERT_TRUE(PlayedAll(run, 80));
  EXPECT_EQ(FirstFrameWithSound(run, "validated.ogg", "play"), -1);
  EXPECT_EQ(run.frames[35]["state"]["menuSelection"], 2);
  EXPECT_EQ(run.frames[45]["state"]["menuSelection"], 3);
  for (int f = 0; f < 80; f++) EXPECT_TRUE(VeilAlphas(run.frames[f]).empty()) << f;
  for (const json &frame : run.frames) EXPECT_EQ(frame["screen"], "menu");
}

TEST(MenuReplay, EnterOnQuitAndTheCloseBoxEndTheRunAfterSavingTheProfile) {
  struct Case {
    const char *name;
    const char *script;
    size_t frames;  // flipped before the menu ends
  };
  const Case cases[] = {
      // Enter is handled in the flip of frame 29, which then ends the menu.
      {"Enter on Quit", "25 tap Up\n30 tap Enter\n", 30},
      {"Enter on Quit during the slide", "3 tap Up\n5 tap Enter\n", 5},
      {"close box", "25 close\n", 25},
      {"close box while Options shows", "25 tap Down\n30 close\n", 30},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string home = MakeTempFolder();
    ReplayOptions options;
    options.home = home;
    options.frames = 500;
    ReplayRun run = RunReplay(c.script, options);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.frames.size(), c.frames);
    for (const json &frame : run.frames) EXPECT_EQ(frame["screen"], "menu");
    std::string profile = home + "/Documents/quilbar.prf";
    ASSERT_TRUE(std::filesystem::exists(profile));
    EXPECT_EQ(std::filesystem::file_size(profile), 56u);
    std::filesystem::remove_all(home);
  }
}

TEST(MenuReplay, EnterOnPlayFadesForFortyOneFramesThenRunsTheGame) {
  ReplayRun run = PlayMenu(
      "25 tap Enter\n"
      "27 tap Down\n",  // taken by nothing: the menu takes no keys after Enter
      90, 20, 70);
  ASSERT_GE(run.frames.size(), 70u) << run.errors;
  EXPECT_EQ(FirstFrameWithSound(run, "validated.ogg", "play"), 25);
  EXPECT_EQ(FirstFrameWithSound(run, "menuselect.ogg", "play"), -1);

  // The veil starts fully clear and grows by 0.025 a frame; the 41st step
  // passes 1 and the game starts in that frame, so its first flip carries
  // the last veil under the game's own drawing (its start flash is the same
  // colour, drawn later).
  EXPECT_TRUE(VeilAlphas(run.frames[24]).empty());
  float alpha = 0.0f;
  for (int f = 25; f <= 65; f++) {
    SCOPED_TRACE(f);
    std::vector<float> veil = VeilAlphas(run.frames[f]);
    ASSERT_EQ(veil.size(), f < 65 ? 1u : 2u);
    EXPECT_FLOAT_EQ(veil[0], alpha);
    alpha += 0.025f;
    EXPECT_EQ(run.frames[f]["screen"], f < 65 ? "menu" : "game");
    EXPECT_EQ(run.frames[f]["state"]["menuSelection"], 0);
  }
  EXPECT_FLOAT_EQ(VeilAlphas(run.frames[65])[1], 0.9f);
}

TEST(MenuReplay, AfterAGameTheTitleSlidesInAgainAndTheMusicRestartsAfterTheChime) {
  // Play; the game starts in frame 65 and is left with Escape in frame 80,
  // before it flips, so trace frame 80 is the menu again.
  ReplayRun run = PlayMenu(
      "25 tap Enter\n"
      "80 down Escape\n"
      "81 up Escape\n"
      "130 tap Up\n",  // the menu takes keys again
      600, 60, 120);
  ASSERT_TRUE(PlayedAll(run, 600));
  EXPECT_EQ(run.frames[79]["screen"], "game");
  EXPECT_EQ(run.frames[80]["screen"], "menu");

  EXPECT_EQ(FirstFrameWithSound(run, "scrollmenu.ogg", "play", 66), 80);
  auto up = MenuOps(run.frames[81], kMenuTitle);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0]["dst"].get<std::vector<int>>(), (std::vector<int>{-480, 0}));

  // Landing twenty frames later, then the menu music from its start.
  EXPECT_EQ(FirstFrameWithSound(run, "ching.ogg", "play", 81), 100);
  EXPECT_EQ(FirstFrameWithSound(run, "scrollmenu.ogg", "stop", 81), 100);
  int music = FirstFrameWithSound(run, "menu.ogg", "stream", 81);
  EXPECT_GT(music, 100);

  // No score was entered, so the selection is still on Play.
  EXPECT_EQ(run.frames[129]["state"]["menuSelection"], 0);
  EXPECT_EQ(run.frames[129]["state"]["lastInsertedRow"], -1);
  EXPECT_EQ(run.frames[130]["state"]["menuSelection"], 3);
}

}  // namespace
