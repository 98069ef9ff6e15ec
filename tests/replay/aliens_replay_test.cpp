// The aliens in a whole game on the headless kit: the quiet start of the
// first wave, the first warp-in and its end, and the same game from the same
// script.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/replay.h"
#include "support/trace_query.h"

namespace {

using nlohmann::json;

// Enter on Play; the game's first frame follows the menu's fade.
const char *kStartGame = "25 tap Enter\n";

struct Square {
  float centreX, centreY, radius;
};

// The warp-in stars' outer squares: four green lines at half opacity each.
// Their corners lie 1.57 radians apart, not a true quarter turn, so the mean
// of the corners misses the star's centre by a fraction of a pixel.
std::vector<Square> StarSquares(const json &frame) {
  std::vector<std::vector<float>> corners;
  for (const json &op : frame["ops"]) {
    if (op.value("op", "") != "line") continue;
    const std::vector<float> color = op["color"].get<std::vector<float>>();
    if (color == std::vector<float>{0, 1, 0, 0.5f}) corners.push_back(op["from"]);
  }
  std::vector<Square> squares;
  for (size_t i = 0; i + 3 < corners.size(); i += 4) {
    Square s{0, 0, 0};
    for (size_t k = 0; k < 4; k++) {
      s.centreX += corners[i + k][0] / 4;
      s.centreY += corners[i + k][1] / 4;
    }
    s.radius = std::hypot(corners[i][0] - s.centreX, corners[i][1] - s.centreY);
    squares.push_back(s);
  }
  return squares;
}

// Draws of the two alien sprites that wave 1 spawns (kinds 3 and 4).
int WaveOneAlienSprites(const json &frame) {
  int count = 0;
  for (int kind : {3, 4}) {
    for (const json &op : OpsWithSource(frame, "sprites.tga", SourceOf(Sprite(kAlien0 + kind))))
      count += op.value("op", "") == "xform";
  }
  return count;
}

TEST(AliensReplay, FirstAlienWarpsInSixtyFramesIntoTheGame) {
  ReplayOptions options;
  options.frames = 260;
  options.opsFrom = 60;
  options.opsTo = 259;
  ReplayRun run = RunReplay(kStartGame, options);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const int game = FirstFrameOn(run, "game");
  ASSERT_GT(game, 0);
  ASSERT_GE(int(run.frames.size()), game + 140);

  for (int f = game; f < game + 60; f++) {
    EXPECT_EQ(run.frames[f]["state"]["aliens"], 0) << "frame " << f - game << " of the game";
  }
  const json &spawn = run.frames[game + 60];
  EXPECT_EQ(spawn["state"]["aliens"], 1);
  EXPECT_EQ(FirstFrameWithSound(run, "alienarrival.ogg", "play", game), game + 60);
  EXPECT_TRUE(StarSquares(spawn).empty()) << "the star starts in the next frame";

  // 73 frames of a star shrinking about one centre, radius (1 - progress) x 120.
  const std::vector<Square> first = StarSquares(run.frames[game + 61]);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_NEAR(first[0].radius, 118.8f, 0.25f);
  for (int k = 1; k <= 73; k++) {
    const json &frame = run.frames[game + 60 + k];
    bool found = false;
    for (const Square &s : StarSquares(frame)) {
      found |= std::fabs(s.centreX - first[0].centreX) < 0.25f &&
               std::fabs(s.centreY - first[0].centreY) < 0.25f &&
               std::fabs(s.radius - (1 - 0.01f * k) * 120) < 0.25f;
    }
    EXPECT_TRUE(found) << "star frame " << k;
    EXPECT_EQ(WaveOneAlienSprites(frame), 0) << "no alien is drawn while the first warps in";
  }

  // The frame that ends the warp-in shows neither; the alien appears after it.
  const json &end = run.frames[game + 134];
  for (const Square &s : StarSquares(end)) {
    EXPECT_FALSE(std::fabs(s.centreX - first[0].centreX) < 0.25f &&
                 std::fabs(s.centreY - first[0].centreY) < 0.25f && s.radius < 33.0f);
  }
  EXPECT_EQ(WaveOneAlienSprites(end), 0);
  EXPECT_EQ(WaveOneAlienSprites(run.frames[game + 135]), 1);
}

TEST(AliensReplay, SameScriptPlaysTheSameGame) {
  // The ship moves and fires so that shots, hits and hops all draw numbers.
  const std::string script = std::string(kStartGame) +
                             "100 down Space\n"
                             "150 down Left\n"
                             "400 up Left\n"
                             "420 down Up\n"
                             "700 up Up\n";
  ReplayOptions options;
  options.frames = 1400;
  ReplayRun a = RunReplay(script, options);
  ReplayRun b = RunReplay(script, options);
  ASSERT_EQ(a.exitStatus, 0) << a.errors;
  ASSERT_EQ(a.frames.size(), b.frames.size());
  int maxAliens = 0;
  for (size_t f = 0; f < a.frames.size(); f++) {
    ASSERT_EQ(a.frames[f]["state"], b.frames[f]["state"]) << "frame " << f;
    maxAliens = std::max(maxAliens, a.frames[f]["state"].value("aliens", 0));
  }
  EXPECT_GT(maxAliens, 1) << "the game spawned aliens to compare";
}

TEST(AliensReplay, IdleShipIsWornDownAndTheAliensPlayOn) {
  ReplayOptions options;
  options.frames = 3200;
  ReplayRun run = RunReplay(kStartGame, options);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const int game = FirstFrameOn(run, "game");
  ASSERT_GT(game, 0);

  int lives = 10, lostAt = -1, losses = 0;
  for (int f = game; f < int(run.frames.size()) && run.frames[f]["screen"] == "game"; f++) {
    const json &state = run.frames[f]["state"];
    const int now = state["lives"];
    ASSERT_GE(now, 0);
    ASSERT_LE(now, lives) << "frame " << f - game << ": no shells in this game";
    if (now < lives) {
      // A shot or a rammer took it this frame and set the ship's flash.
      EXPECT_EQ(state["hitFlash"], 1.0f) << "frame " << f - game;
      losses += lives - now;
    }
    lives = now;
    if (now == 0 && lostAt < 0) lostAt = f;
  }
  ASSERT_GT(lostAt, 0) << "ten lives outlast " << run.frames.size() << " frames";
  EXPECT_EQ(losses, 10);
  // The game-over sequence keeps the aliens on the field, without shooting.
  const json &later = run.frames[lostAt + 100]["state"];
  EXPECT_GT(later["aliens"].get<int>(), 0);
  EXPECT_GT(run.frames[lostAt + 400]["state"]["aliens"].get<int>(),
            run.frames[lostAt]["state"]["aliens"].get<int>())
      << "the wave goes on spawning";
  for (int f = lostAt + 1; f <= lostAt + 400; f++) {
    EXPECT_EQ(run.frames[f]["state"]["lives"], 0);
    ASSERT_LE(run.frames[f]["state"]["alienShots"].get<int>(),
              run.frames[f - 1]["state"]["alienShots"].get<int>())
        << "no alien fires after the last life";
  }
}

}  // namespace
