#include "support/game_harness.h"

#include <cstddef>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "aliens/alien.h"
#include "aliens/alien_shots.h"
#include "base/sound_bank.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/backdrop.h"
#include "game/bonus.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "game/random.h"
#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "kit/internal/input_state.h"
#include "kit/system.h"
#include "shell/entry.h"
#include "support/program_state.h"
#include "support/test_support.h"

static GameWindow *window;
// The harness's own pictures: GameRun makes and frees the game's, so each
// test points the game's pointers back at these.
static KGraphic *sprites;
static KGraphic *backgrounds[2];

// Frees the window and the pictures after the last test, and lets go of the
// game's pointers to them.
class HarnessKit : public ::testing::Environment {
 public:
  void TearDown() override {
    if (spritesPicture == sprites) spritesPicture = nullptr;
    for (int i = 0; i < 2; i++) {
      if (backdropPictures[i] == backgrounds[i]) backdropPictures[i] = nullptr;
      delete backgrounds[i];
      backgrounds[i] = nullptr;
    }
    delete sprites;
    sprites = nullptr;
    if (gameWindow == window) gameWindow = nullptr;
    delete window;
    window = nullptr;
  }
};
static ::testing::Environment *const harnessKit =
    ::testing::AddGlobalTestEnvironment(new HarnessKit);

static KGraphic *LoadTestPicture(const char *file) {
  KGraphic *picture = new KGraphic;
  picture->LoadPicture(BuildPath(file).c_str(), true, true);
  return picture;
}

GameWindow *GameHarness::Window() {
  if (!window) {
    window = new GameWindow;
    window->Create(480, 480, 16, true, "Quilbara");
    SystemTools::InitProgramFolder();
  }
  return window;
}

KGraphic *GameHarness::Sprites() {
  if (!sprites) {
    Window();
    sprites = LoadTestPicture("data/sprites.tga");
    backgrounds[0] = LoadTestPicture("data/background1.tga");
    backgrounds[1] = LoadTestPicture("data/background2.tga");
    backgrounds[0]->SetTextureRepeat(true);
    backgrounds[1]->SetTextureRepeat(true);
  }
  return sprites;
}

void GameHarness::SetUp() {
  KGraphic *picture = Sprites();
  spritesPicture = sprites;
  backdropPictures[0] = backgrounds[0];
  backdropPictures[1] = backgrounds[1];
  ASSERT_GT(picture->width, 0) << "data/sprites.tga did not load";
  ASSERT_GT(backgrounds[0]->width, 0) << "data/background1.tga did not load";
  ASSERT_GT(backgrounds[1]->width, 0) << "data/background2.tga did not load";
  picture->SetAlphaBlend(true);
  picture->SetSmoothing(true);

  // A fresh process, then a new game in it. The test of GameRun's own reset
  // moves the fields away again and checks them against its own values.
  ResetProgramState();
  NewGameReset();

  SeedRandom(12345);
  Hold({});
  ClearOps();
}

void GameHarness::TearDown() { ClearOps(); }

void GameHarness::Hold(const std::vector<int> &keys) {
  std::memset(inputState.keys, 0, sizeof inputState.keys);
  for (int key : keys) inputState.keys[key] = true;
}

std::vector<DrawOp> GameHarness::Ops() {
  return std::vector<DrawOp>(drawList.ops, drawList.ops + drawList.count);
}

std::vector<DrawOp> GameHarness::OpsOfKind(DrawOpKind kind) {
  std::vector<DrawOp> found;
  for (int i = 0; i < drawList.count; i++) {
    if (drawList.ops[i].kind == kind) found.push_back(drawList.ops[i]);
  }
  return found;
}

std::vector<DrawOp> GameHarness::OpsWithRect(float x1, float y1, float x2, float y2) {
  std::vector<DrawOp> found;
  for (int i = 0; i < drawList.count; i++) {
    const DrawOp &op = drawList.ops[i];
    if (op.rect[0] == x1 && op.rect[1] == y1 && op.rect[2] == x2 && op.rect[3] == y2)
      found.push_back(op);
  }
  return found;
}

void GameHarness::ClearOps() { drawList.count = 0; }

// A pool slot is live while its active flag is 1; a short-lived effect's
// while its life is above 0.
template <typename Record, std::size_t N>
static int CountActive(const Record (&pool)[N]) {
  int n = 0;
  for (const Record &record : pool) n += record.active == 1;
  return n;
}

template <typename Record, std::size_t N>
static int CountAlive(const Record (&pool)[N]) {
  int n = 0;
  for (const Record &record : pool) n += record.life > 0;
  return n;
}

int LiveAliens() { return CountActive(AlienPool); }
int LiveAlienShots() { return CountActive(AlienShotPool); }
int LiveHeroShots() { return CountActive(HeroShotPool); }
int LiveShells() { return CountActive(BonusPool); }
int LiveParticles() { return CountAlive(ParticlePool); }
int LivePopups() { return CountAlive(ScorePopupPool); }

std::vector<std::string> SoundsPlayedDuring(const std::function<void()> &body) {
  GameHarness::Window();
  SoundBankLoad();  // its silent warm-up play comes before the trace opens
  const std::string trace = MakeTempFolder() + "/sounds.jsonl";
  HeadlessOptions options;
  options.tracePath = trace.c_str();
  EXPECT_TRUE(HeadlessConfigure(options));
  body();
  window->FlipFrame(false, false);  // writes the frame's line with its sounds
  HeadlessFinish();
  SoundBankFree();
  HeadlessReset();

  std::vector<std::string> played;
  std::ifstream in(trace);
  std::string line;
  if (!std::getline(in, line)) {
    ADD_FAILURE() << "no trace line";
    return played;
  }
  const nlohmann::json frame = nlohmann::json::parse(line);
  for (const nlohmann::json &sound : frame["sounds"]) {
    if (sound.value("do", "") == "play") played.push_back(sound.value("clip", ""));
  }
  return played;
}
