#include "aliens_fixture.h"

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "aliens/alien_shots.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/bonus.h"
#include "game/game_state.h"
#include "game/hero_shots.h"
#include "game/random.h"
#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "kit/input_state.h"
#include "shell/sound_bank.h"
#include "support/test_support.h"

static GameWindow *window;
static KGraphic *sprites;

// Frees the window and the picture after the last test.
class AliensKit : public ::testing::Environment {
 public:
  void TearDown() override {
    delete sprites;
    sprites = nullptr;
    delete window;
    window = nullptr;
  }
};
static ::testing::Environment *const aliensKit =
    ::testing::AddGlobalTestEnvironment(new AliensKit);

KGraphic *AliensTest::Sprites() {
  if (!sprites) {
    window = new GameWindow;
    window->Create(480, 480, 16, true, "Quilbara");
    sprites = new KGraphic;
    sprites->LoadPicture(BuildPath("data/sprites.tga").c_str(), true, true);
  }
  return sprites;
}

void AliensTest::SetUp() {
  KGraphic *picture = Sprites();
  ASSERT_GT(picture->width, 0) << "data/sprites.tga did not load";
  picture->SetAlphaBlend(true);
  picture->SetSmoothing(false);

  std::memset(AlienPool, 0, sizeof AlienPool);
  std::memset(AlienShotPool, 0, sizeof AlienShotPool);
  std::memset(HeroShotPool, 0, sizeof HeroShotPool);
  std::memset(BonusPool, 0, sizeof BonusPool);
  std::memset(ParticlePool, 0, sizeof ParticlePool);
  std::memset(ScorePopupPool, 0, sizeof ScorePopupPool);
  std::memset(inputState.keys, 0, sizeof inputState.keys);

  GameState = GameStateRecord{};
  GameState.score = 0;
  GameState.wave = 1;
  GameState.lives = 10;
  GameState.waveTimer = 100.0f;
  GameState.heroX = 225.0f;
  GameState.heroY = 320.0f;
  GameState.shotPower = 1.0f;
  GameState.fireDelay = 15;
  GameState.heroSpeed = 2.0f;
  GameState.nextShellScore = 100;
  GameState.shellScoreStep = 50;
  GameState.speedBonusValue = 50;
  GameState.spawnOdds = 160;
  GameState.fireOdds = 200;
  GameState.kindRow = 0;
  SeedRandom(12345);
  ClearOps();
}

void AliensTest::TearDown() { ClearOps(); }

struct KindSize {
  float srcX1, srcY1, srcX2, srcY2;
};

// The sprite rectangles of the twelve kinds.
static const KindSize kKindSizes[12] = {
    {0, 0, 77, 74},       {0, 83, 77, 161},     {0, 166, 77, 243},    {182, 0, 228, 47},
    {182, 83, 228, 130},  {182, 166, 228, 213}, {228, 0, 274, 46},    {228, 83, 274, 129},
    {228, 166, 274, 212}, {274, 1, 307, 36},    {274, 1, 307, 36},    {274, 167, 307, 202},
};

Alien &AliensTest::PlaceAlien(int kind, float x, float y) {
  for (Alien &alien : AlienPool) {
    if (alien.active) continue;
    const KindSize &size = kKindSizes[kind];
    alien = Alien{};
    alien.active = 1;
    alien.arrivalProgress = 1.0f;
    alien.kind = kind;
    alien.alpha = 1.0f;
    alien.x = x;
    alien.y = y;
    alien.srcX1 = size.srcX1;
    alien.srcY1 = size.srcY1;
    alien.srcX2 = size.srcX2;
    alien.srcY2 = size.srcY2;
    alien.width = size.srcX2 - size.srcX1;
    alien.height = size.srcY2 - size.srcY1;
    alien.hitRadius = (size.srcX2 - size.srcX1) / 2.0 * 0.9;
    alien.spins = kind <= 5 ? 1 : 0;
    alien.spin = 1.0f;
    alien.energy = 5.0f;
    alien.points = 10;
    alien.curveStart = {x, y};
    alien.curveControl = {x, y};
    alien.curveEnd = {x, y};
    return alien;
  }
  ADD_FAILURE() << "alien pool full";
  return AlienPool[0];
}

std::vector<DrawOp> AliensTest::Ops() {
  return std::vector<DrawOp>(drawList.ops, drawList.ops + drawList.count);
}

std::vector<DrawOp> AliensTest::OpsOfKind(DrawOpKind kind) {
  std::vector<DrawOp> ops;
  for (int i = 0; i < drawList.count; i++) {
    if (drawList.ops[i].kind == kind) ops.push_back(drawList.ops[i]);
  }
  return ops;
}

void AliensTest::ClearOps() { drawList.count = 0; }

int LiveAliens() {
  int n = 0;
  for (const Alien &alien : AlienPool) n += alien.active == 1;
  return n;
}

int LiveAlienShots() {
  int n = 0;
  for (const AlienShot &shot : AlienShotPool) n += shot.active == 1;
  return n;
}

std::vector<std::string> SoundsPlayedDuring(const std::function<void()> &body) {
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
