// Whole games run in-process: a hook in the window's message dispatch sees
// every flipped frame and plays the part of the player and of the aliens.
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "aliens/alien.h"
#include "aliens/alien_shots.h"
#include "base/run_state.h"
#include "base/sound_bank.h"
#include "game/atlas.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game_fixture.h"
#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "kit/input.h"
#include "kit/internal/input_state.h"
#include "kit/internal/window_state.h"
#include "kit/sound.h"
#include "shell/entry.h"
#include "shell/profile.h"
#include "support/test_support.h"
#include "support/trace_query.h"

namespace {

struct FlippedFrame {
  float fade;  // applied at this flip
  int lives;
  float waveTimer;
  int musicVolume;
  int32_t topScore;
};

std::function<void(int)> onFlip;
std::vector<FlippedFrame> flipped;

// Runs inside FlipFrame after each flip and queues the next call.
bool FlipHook(const KitEvent &) {
  flipped.push_back({windowState.fade, GameState.lives, GameState.waveTimer,
                     soundBank.music ? soundBank.music->Volume() : -1, profile.scores[0]});
  if (onFlip) onFlip(int(flipped.size()) - 1);
  EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
  return true;
}

class GameRunTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    gameWindow = Window();
    // The menu's music clip stands in; the game only changes its volume.
    static SoundClip music;
    if (!soundBank.music) soundBank.music = &music;
    soundBank.music->SetVolume(80);
    std::memset(&profile, 0, sizeof profile);
    for (int row = 0; row <= kHighScoreRows; row++) profile.scores[row] = 1000 - 100 * row;
    RunState.lastInsertedRow = -1;
    flipped.clear();
  }

  // Plays one game; `hook` runs after each flip with the frame's number.
  void Play(std::function<void(int)> hook) {
    onFlip = std::move(hook);
    HeadlessReset();
    EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
    Window()->SetEventCallback(FlipHook);
    GameRun();
    Window()->SetEventCallback(nullptr);
    EventQueueClear();
    Hold({});
    onFlip = nullptr;
  }

  static int CountRowsWith(int32_t score) {
    int n = 0;
    for (int row = 0; row < kHighScoreRows; row++) n += profile.scores[row] == score;
    return n;
  }
};

}  // namespace

TEST_F(GameRunTest, GameOverSequenceFadesOutThenEntersTheScoreOnce) {
  Play([](int frame) {
    if (frame == 0) {
      GameState.lives = 0;
      GameState.score = 5000;
    }
  });
  // Frame 0 played; the sequence runs from frame 1: 101 frames of the sign
  // zooming in, 200 standing, 200 fading to black.
  ASSERT_GT(flipped.size(), 400u);
  const FlippedFrame &last = flipped.back();
  EXPECT_EQ(last.fade, 0.0f);
  EXPECT_EQ(last.musicVolume, 0);
  // The score was entered after the black frame had been flipped, once.
  EXPECT_EQ(last.topScore, 1000);
  EXPECT_EQ(CountRowsWith(5000), 1);
  EXPECT_EQ(RunState.lastInsertedRow, 0);
  EXPECT_EQ(profile.scores[0], 5000);

  // The fade is 1 until the last 200 frames, then falls by 0.005 a frame,
  // the music with it from the volume it had (80), never louder.
  int fading = 0;
  for (size_t i = 1; i < flipped.size(); i++) {
    EXPECT_LE(flipped[i].fade, flipped[i - 1].fade);
    EXPECT_LE(flipped[i].musicVolume, flipped[i - 1].musicVolume) << "frame " << i;
    if (flipped[i].fade < 1.0f) fading++;
  }
  EXPECT_EQ(flipped.front().musicVolume, 80);
  EXPECT_NEAR(fading, 200, 1);
  EXPECT_NEAR(double(flipped.size()), 1 + 101 + 400, 2);
  const FlippedFrame &halfway = flipped[flipped.size() - 101];
  EXPECT_NEAR(halfway.fade, 0.5f, 0.01f);
  EXPECT_EQ(halfway.musicVolume, int(halfway.fade * 80.0f));

  // The wave timer kept falling through the sequence.
  EXPECT_LT(last.waveTimer, flipped[1].waveTimer - 20.0f);
  // GameRun hands back the screen as it found it.
  EXPECT_EQ(windowState.fade, 1.0f);
  EXPECT_EQ(spritesPicture, nullptr);
  EXPECT_EQ(backdropPictures[0], nullptr);
  EXPECT_EQ(backdropPictures[1], nullptr);
}

TEST_F(GameRunTest, GameOverSignShrinksInWhileTheShipIsGone) {
  // The kit's trace gives every frame's draws.
  const std::string trace = MakeTempFolder() + "/trace.jsonl";
  HeadlessOptions options;
  options.tracePath = trace.c_str();
  options.opsFrom = 0;
  options.opsTo = 1 << 20;
  ASSERT_TRUE(HeadlessConfigure(options));
  Play([](int frame) {
    if (frame == 0) GameState.lives = 0;
  });
  HeadlessFinish();

  std::vector<nlohmann::json> frames;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) frames.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(frames.size(), flipped.size());

  std::vector<nlohmann::json> signs;
  for (size_t f = 0; f < frames.size(); f++) {
    bool ship = false;
    int signsHere = 0;
    for (const nlohmann::json &op : frames[f]["ops"]) {
      if (!op.contains("src")) continue;
      const std::vector<float> src = op["src"].get<std::vector<float>>();
      if (src == SourceOf(Sprite(kShip))) ship = true;
      if (src == SourceOf(Sprite(kGameOverSign))) {
        signsHere++;
        signs.push_back(op);
      }
    }
    EXPECT_EQ(ship, f == 0) << f;
    EXPECT_EQ(signsHere, f == 0 ? 0 : 1) << f;
  }
  ASSERT_GT(signs.size(), 101u);
  EXPECT_NEAR(signs[0]["alpha"].get<float>(), 0.01f, 1e-6);
  EXPECT_NEAR(signs[0]["zoom"].get<float>(), 20.8f, 1e-4);
  // It reaches its own size and full opacity on the 101st frame, and stays.
  EXPECT_LT(signs[99]["alpha"].get<float>(), 1.0f);
  for (size_t i = 100; i < signs.size(); i++) {
    EXPECT_EQ(signs[i]["alpha"].get<float>(), 1.0f) << i;
    EXPECT_EQ(signs[i]["zoom"].get<float>(), 1.0f) << i;
    EXPECT_EQ(signs[i]["dst"].get<std::vector<float>>(), (std::vector<float>{149, 200})) << i;
    EXPECT_EQ(signs[i]["angle"].get<float>(), 0.0f) << i;
  }
}

TEST_F(GameRunTest, EscapeDuringGameOverLeavesAtOnceWithoutAScore) {
  Play([](int frame) {
    if (frame == 0) {
      GameState.lives = 0;
      GameState.score = 5000;
    }
    if (frame == 350) Hold({kKeyEscape});
  });
  // The Escape frame itself is never flipped.
  EXPECT_EQ(flipped.size(), 351u);
  EXPECT_LT(flipped.back().fade, 1.0f);
  EXPECT_EQ(windowState.fade, 1.0f);
  EXPECT_EQ(CountRowsWith(5000), 0);
  EXPECT_EQ(RunState.lastInsertedRow, -1);
}

TEST_F(GameRunTest, ClosingTheWindowEndsTheGameAfterThatFlip) {
  Play([](int frame) {
    GameState.score = 5000;
    if (frame == 30) Window()->Terminate();
  });
  EXPECT_EQ(flipped.size(), 31u);
  EXPECT_EQ(CountRowsWith(5000), 0);
}

TEST_F(GameRunTest, LifeRegainedDuringGameOverDropsTheSequence) {
  // Regained while the sign stands: the next loss starts from the zoom again,
  // so the fade can begin no sooner than 300 frames after it.
  Play([](int frame) {
    if (frame == 0) GameState.lives = 0;
    if (frame >= 250 && frame < 260) {
      for (Alien &alien : AlienPool) alien.active = 0;
      for (AlienShot &shot : AlienShotPool) shot.active = 0;
      GameState.lives = 1;  // an extra-life shell taken in time
    }
    if (frame == 260) GameState.lives = 0;
    if (frame == 2000) Window()->Terminate();
  });
  ASSERT_GT(flipped.size(), 700u);
  for (int frame = 200; frame < 261 + 295; frame++) {
    ASSERT_EQ(flipped[frame].fade, 1.0f) << frame;
  }
  EXPECT_EQ(flipped.back().fade, 0.0f);
  EXPECT_NEAR(double(flipped.size()), 261 + 501, 2);
}

TEST_F(GameRunTest, LifeRegainedDuringTheFadeBringsScreenAndMusicBack) {
  Play([](int frame) {
    if (frame == 0) GameState.lives = 0;
    if (frame >= 400) {
      // One life back, and no alien left to take it again.
      for (Alien &alien : AlienPool) alien.active = 0;
      for (AlienShot &shot : AlienShotPool) shot.active = 0;
      GameState.lives = 1;
    }
    if (frame == 420) Window()->Terminate();
  });
  ASSERT_EQ(flipped.size(), 421u);
  EXPECT_LT(flipped[400].fade, 0.6f);
  EXPECT_LT(flipped[400].musicVolume, 60);
  for (int frame = 401; frame <= 420; frame++) {
    EXPECT_EQ(flipped[frame].fade, 1.0f) << frame;
    EXPECT_EQ(flipped[frame].musicVolume, 80) << frame;
  }
}

TEST_F(GameRunTest, SetUpResetsTheGame) {
  // Every field checked below starts away from its value at a game's start.
  GameState.score = 77;
  GameState.wave = 4;
  GameState.lives = 2;
  GameState.waveTimer = 3.0f;
  GameState.heroSpeed = 3;
  GameState.shotPower = 2.5f;
  GameState.fireDelay = 5;
  GameState.backdropIndex = 1;
  GameState.nextShellScore = 0;
  GameState.shellScoreStep = 0;
  GameState.speedBonusValue = 0;
  GameState.kindRow = 5;
  GameState.fireOdds = 7;
  GameState.spawnOdds = 9;
  GameState.heroX = 11.0f;
  GameState.heroY = 12.0f;
  GameState.heroAngle = 135.0f;
  GameState.heroTargetAngle = 135.0f;
  GameState.heroHeading = 3;
  GameState.heroTargetHeading = 3;
  GameState.hitFlash = 0.5f;
  GameSequence.startFlash = 0.0f;
  GameSequence.gameOverZoom = 0.5f;
  GameSequence.gameOverFade = 1.5f;
  GameSequence.pauseBlink = 3;
  RunState.lifeBonusValue = 150;
  RunState.menuSelection = 3;
  RunState.lastInsertedRow = 4;
  RunState.highScoreBlink = 20;
  std::vector<GameStateRecord> seen;
  std::vector<GameSequenceRecord> sequence;
  Play([&seen, &sequence](int frame) {
    seen.push_back(GameState);
    sequence.push_back(GameSequence);
    if (frame == 0) Hold({kKeyEscape});
  });
  ASSERT_EQ(seen.size(), 1u);
  const GameStateRecord &s = seen[0];
  EXPECT_EQ(s.score, 0);
  EXPECT_EQ(s.wave, 1);
  EXPECT_EQ(s.lives, 10);
  EXPECT_FLOAT_EQ(s.waveTimer, 99.95f);
  EXPECT_EQ(s.backdropIndex, 0);
  EXPECT_EQ(s.heroSpeed, 2.0f);
  EXPECT_EQ(s.shotPower, 1.0f);
  EXPECT_EQ(s.fireDelay, 15);
  EXPECT_EQ(s.nextShellScore, 100);
  EXPECT_EQ(s.shellScoreStep, 50);
  EXPECT_EQ(s.speedBonusValue, 50);
  EXPECT_EQ(s.kindRow, 0);
  EXPECT_EQ(s.fireOdds, 200);
  EXPECT_EQ(s.spawnOdds, 160);
  // The ship stands still on its first frame: where and as the game put it.
  EXPECT_EQ(s.heroX, 225.0f);
  EXPECT_EQ(s.heroY, 320.0f);
  EXPECT_EQ(s.heroAngle, 0.0f);
  EXPECT_EQ(s.heroTargetAngle, 0.0f);
  EXPECT_EQ(s.heroHeading, 0);
  EXPECT_EQ(s.heroTargetHeading, 0);
  EXPECT_EQ(s.hitFlash, 0.0f);
  // The start flash has shown once, the game-over sequence has not begun, and
  // the first pause would show its sign at once.
  EXPECT_FLOAT_EQ(sequence[0].startFlash, 0.9f);
  EXPECT_EQ(sequence[0].gameOverZoom, 0.0f);
  EXPECT_EQ(sequence[0].gameOverFade, 0.0f);
  EXPECT_EQ(sequence[0].pauseBlink, 61);
  // The run record belongs to the run, not the game.
  EXPECT_EQ(RunState.lifeBonusValue, 150);
  EXPECT_EQ(RunState.menuSelection, 3);
  EXPECT_EQ(RunState.lastInsertedRow, 4);
  EXPECT_EQ(RunState.highScoreBlink, 20);
}

TEST(RunStateTest, ResetGivesTheProgramsStartingValues) {
  RunState = {9, 300, 2, 3, 44};
  RunReset();
  EXPECT_EQ(RunState.fireCooldown, 0);
  EXPECT_EQ(RunState.lifeBonusValue, 50);
  EXPECT_EQ(RunState.menuSelection, 0);
  EXPECT_EQ(RunState.lastInsertedRow, -1);
  EXPECT_EQ(RunState.highScoreBlink, 0);
}
