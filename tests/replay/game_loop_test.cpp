// One game through the whole program on the headless kit: the start flash
// and the wave banner, the fire cadence heard in the trace, the pause, and
// leaving a game by Escape or by closing the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/geometry.h"
#include "support/replay.h"
#include "support/trace_query.h"

namespace {

using nlohmann::json;

// Enter on Play at frame 25; the game's first frame follows the menu's fade.
const std::string kStartGame = "25 tap Enter\n";

// The start flash: the first fill after the backdrop. The menu's last veil
// may come earlier in the game's first frame.
int FlashFill(const json &frame) {
  const json &ops = frame["ops"];
  for (int i = 0; i < int(ops.size()); i++) {
    if (ops[i].value("pic", "") == "background1.tga") return FindOp(frame, "fill", {}, i);
  }
  return -1;
}

const std::vector<float> kWaveSign = SourceOf(Sprite(kWaveLabel));
const std::vector<float> kPausedSign = SourceOf(Sprite(kPauseSign));
const std::vector<float> kShipSprite = SourceOf(Sprite(kShip));

ReplayRun PlayScript(const std::string &script, int frames, int opsFrom = -1, int opsTo = -1) {
  ReplayOptions options;
  options.frames = frames;
  options.opsFrom = opsFrom;
  options.opsTo = opsTo;
  return RunReplay(script, options);
}

TEST(GameReplay, StartFlashFadesOverTenFramesUnderTheWaveBanner) {
  ReplayRun run = PlayScript(kStartGame, 140, 0, 140);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const int first = FirstFrameOn(run, "game");
  ASSERT_GT(first, 0);
  const json &frame = run.frames[first];
  EXPECT_EQ(FirstFrameWithSound(run, "welcomgame.ogg", "play"), first);

  // The flash covers the backdrop, the ship, the HUD and the score; only the
  // wave banner, "1" at opacity 0.02, is drawn over it.
  const int fill = FlashFill(frame);
  ASSERT_GE(fill, 0);
  EXPECT_EQ(Floats(frame["ops"][fill]["rect"]), (std::vector<float>{0, 0, 480, 480}));
  const std::vector<float> color = Floats(frame["ops"][fill]["color"]);
  EXPECT_FLOAT_EQ(color[0], 0.4f);
  EXPECT_FLOAT_EQ(color[1], 0.9f);
  EXPECT_FLOAT_EQ(color[2], 1.0f);
  EXPECT_NEAR(color[3], 0.9f, 1e-6);
  EXPECT_LT(FindOp(frame, "xform", kShipSprite), fill);
  EXPECT_LT(FindOp(frame, "xform", SourceOf(Sprite(kLivesLabel))), fill);
  EXPECT_LT(FindOp(frame, "xform", SourceOf(Sprite(kHudDigit0))), fill);  // score "0"
  const int label = FindOp(frame, "xform", kWaveSign);
  ASSERT_EQ(label, fill + 1);
  const json &ops = frame["ops"];
  ASSERT_EQ(int(ops.size()), label + 2);
  EXPECT_NEAR(ops[label]["alpha"].get<float>(), 0.02f, 1e-5);
  EXPECT_EQ(OpSource(ops[label + 1]), SourceOf(Sprite(kHudDigit0 + 1)));
  EXPECT_EQ(Floats(ops[label + 1]["dst"]), (std::vector<float>{237, 250}));

  // 0.9, 0.8, ... about 0.1, then a value just below 0 on the tenth frame.
  for (int i = 0; i < 12; i++) {
    const json &f = run.frames[first + i];
    const int at = FlashFill(f);
    SCOPED_TRACE(i);
    if (i < 9) {
      ASSERT_GE(at, 0);
      EXPECT_NEAR(Floats(f["ops"][at]["color"])[3], 0.9f - 0.1f * i, 1e-5);
    } else if (at >= 0) {
      EXPECT_LE(Floats(f["ops"][at]["color"])[3], 0.0f);
    }
    if (i >= 10) {
      EXPECT_EQ(at, -1);
    }
  }
}

TEST(GameReplay, HeldFireShootsEverySixteenFramesAndIsHeard) {
  ReplayRun run = PlayScript(kStartGame + "26 down Space\n", 180);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const int first = FirstFrameOn(run, "game");
  ASSERT_GT(first, 0);
  std::vector<int> shotFrames;
  for (int f = first; f < first + 50; f++) {
    for (int n = SoundCount(run.frames[f], "shothero.ogg", "play"); n > 0; n--)
      shotFrames.push_back(f - first);
  }
  EXPECT_EQ(shotFrames, (std::vector<int>{0, 16, 32, 48}));
  EXPECT_EQ(run.frames[first]["state"]["heroShots"], 1);
  EXPECT_EQ(run.frames[first + 16]["state"]["heroShots"], 2);
}

TEST(GameReplay, PauseShowsTheGrabbedBackdropAndFreezesTheGame) {
  // The game starts by frame 70; P goes down at 90 and up at 91, and the
  // pause lasts until P comes down again at 160.
  ReplayRun run = PlayScript(
      kStartGame + "60 down Right\n90 down P\n91 up P\n160 down P\n161 up P\n", 200, 80, 200);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const int paused = FirstFrameOn(run, "pause");
  ASSERT_GT(paused, 80);
  EXPECT_EQ(run.frames[paused - 1]["screen"], "game");

  // The frame that pauses grabs the screen with only the backdrop drawn.
  const json &grabFrame = run.frames[paused];
  const int grab = FindOp(grabFrame, "grab");
  ASSERT_GE(grab, 0);
  int warps = 0;
  for (int i = 0; i < grab; i++) {
    if (grabFrame["ops"][i].value("op", "") == "warp") warps++;
    EXPECT_NE(grabFrame["ops"][i].value("pic", ""), "sprites.tga") << i;
  }
  EXPECT_EQ(warps, 240);

  int resumed = FirstFrameOn(run, "game", paused);
  ASSERT_GT(resumed, paused);
  const json &before = run.frames[paused - 1]["state"];
  int signShown = 0;
  for (int f = paused; f < resumed; f++) {
    const json &frame = run.frames[f];
    // The grabbed picture and at most the sign: no ship, alien, shot or HUD.
    const json &ops = frame["ops"];
    const int region = FindOp(frame, "region", {0, 0, 480, 480}, f == paused ? grab : 0);
    ASSERT_GE(region, 0) << f;
    EXPECT_EQ(ops[region]["pic"], "screen");
    const int sign = FindOp(frame, "alpha", kPausedSign, region);
    if (sign >= 0) {
      signShown++;
      EXPECT_EQ(Floats(ops[sign]["dst"]), (std::vector<float>{222, 200}));
    }
    EXPECT_EQ(int(ops.size()), region + 1 + (sign >= 0 ? 1 : 0)) << f;
    // Blinking: the first paused frame shows the sign, then 30 frames
    // hidden and 31 shown, in turn.
    const int k = (f - paused) % 61;
    EXPECT_EQ(sign >= 0, k == 0 || k > 30) << f;
    // Nothing moves: the ship, the timer and every pool are as they were.
    EXPECT_EQ(frame["state"], before) << f;
  }
  EXPECT_EQ(resumed - paused, 70);
  EXPECT_EQ(signShown, 1 + 31);
  // The game goes on from where it stopped.
  EXPECT_EQ(run.frames[resumed]["state"]["heroX"].get<float>(), before["heroX"].get<float>() + 2);
}

TEST(GameReplay, HoldingPWhenTheGameStartsPausesOnItsFirstFrame) {
  ReplayRun run = PlayScript(kStartGame + "27 down P\n120 up P\n150 down P\n151 up P\n", 200);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const int first = FirstFrameOn(run, "game");
  const int paused = FirstFrameOn(run, "pause");
  ASSERT_GT(paused, 0);
  // The pause began on the game's first frame and lasted until P was
  // pressed again, not merely until it was released.
  EXPECT_TRUE(first == -1 || first > paused);
  EXPECT_EQ(FirstFrameWithSound(run, "welcomgame.ogg", "play"), paused);
  const int resumed = FirstFrameOn(run, "game", paused);
  EXPECT_EQ(resumed, 150);
  EXPECT_FLOAT_EQ(run.frames[paused]["state"]["waveTimer"].get<float>(), 100.0f);
}

TEST(GameReplay, LeavingAGame) {
  struct Case {
    const char *name;
    std::string script;
    bool programEnds;  // else the menu comes back
  };
  const Case cases[] = {
      {"close box in a game", kStartGame + "100 close\n", true},
      {"close box in the pause", kStartGame + "90 down P\n91 up P\n110 close\n", true},
      {"Escape", kStartGame + "100 tap Escape\n", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ReplayRun run = PlayScript(c.script, 400);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    ASSERT_GT(FirstFrameOn(run, "game"), 0);
    if (c.programEnds) {
      // The game ends after that flip, then the menu and the program.
      EXPECT_LT(run.frames.size(), 130u);
      EXPECT_EQ(run.frames.back()["screen"], "menu");
    } else {
      // Escape's frame is never flipped: the next one is the menu's.
      ASSERT_GT(run.frames.size(), 101u);
      EXPECT_EQ(run.frames[99]["screen"], "game");
      EXPECT_EQ(run.frames[100]["screen"], "menu");
      EXPECT_EQ(run.frames[100]["fade"], 1.0);
      EXPECT_EQ(run.frames[100]["state"]["lastInsertedRow"], -1);
      EXPECT_EQ(run.frames.size(), 400u);
    }
  }
}

}  // namespace
