#include "effects_fixture.h"

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "effects/particles.h"
#include "effects/popups.h"
#include "game/bonus.h"
#include "game/game_state.h"
#include "game/hero_shots.h"
#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "shell/sound_bank.h"
#include "support/test_support.h"

static GameWindow *window;
static KGraphic *sprites;

// Frees the window and the picture when the tests are over.
class SpritesEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    delete sprites;
    sprites = nullptr;
    delete window;
    window = nullptr;
  }
};

static ::testing::Environment *const spritesEnvironment =
    ::testing::AddGlobalTestEnvironment(new SpritesEnvironment);

KGraphic *EffectsTest::Sprites() {
  if (!sprites) {
    window = new GameWindow;
    window->Create(480, 480, 16, true, "Quilbara");
    sprites = new KGraphic;
    sprites->LoadPicture(BuildPath("data/sprites.tga").c_str(), true, true);
  }
  return sprites;
}

void EffectsTest::SetUp() {
  KGraphic *picture = Sprites();
  ASSERT_GT(picture->width, 0) << "data/sprites.tga did not load";
  picture->SetAlphaBlend(true);
  picture->SetSmoothing(false);

  std::memset(AlienPool, 0, sizeof AlienPool);
  std::memset(HeroShotPool, 0, sizeof HeroShotPool);
  std::memset(BonusPool, 0, sizeof BonusPool);
  std::memset(ParticlePool, 0, sizeof ParticlePool);
  std::memset(ScorePopupPool, 0, sizeof ScorePopupPool);

  GameState = GameStateRecord{};
  GameState.wave = 1;
  GameState.lives = 10;
  GameState.heroX = 225;
  GameState.heroY = 320;
  GameState.shotPower = 1.0f;
  GameState.fireDelay = 15;
  GameState.heroSpeed = 2.0f;
  GameState.nextShellScore = 100;
  GameState.shellScoreStep = 50;
  GameState.speedBonusValue = 50;
  lifeBonusValue = 50;
  ClearOps();
}

Alien &EffectsTest::PlaceAlien(float x, float y, float size, float energy, int points,
                               float srcX, float srcY) {
  for (Alien &alien : AlienPool) {
    if (alien.active) continue;
    alien = Alien{};
    alien.active = 1;
    alien.arrivalProgress = 1.0f;
    alien.alpha = 1.0f;
    alien.x = x;
    alien.y = y;
    alien.srcX1 = srcX;
    alien.srcY1 = srcY;
    alien.srcX2 = srcX + size;
    alien.srcY2 = srcY + size;
    alien.width = size;
    alien.height = size;
    alien.hitRadius = size / 2 * 0.9;
    alien.energy = energy;
    alien.points = points;
    return alien;
  }
  ADD_FAILURE() << "alien pool full";
  return AlienPool[0];
}

HeroShot &EffectsTest::PlaceShot(float x, float y) {
  for (HeroShot &shot : HeroShotPool) {
    if (shot.active) continue;
    shot = HeroShot{};
    shot.active = 1;
    shot.x = x;
    shot.y = y;
    return shot;
  }
  ADD_FAILURE() << "shot pool full";
  return HeroShotPool[0];
}

std::vector<DrawOp> EffectsTest::Ops() {
  return std::vector<DrawOp>(drawList.ops, drawList.ops + drawList.count);
}

void EffectsTest::ClearOps() { drawList.count = 0; }

int LiveParticles() {
  int n = 0;
  for (const Particle &chip : ParticlePool) n += chip.life > 0;
  return n;
}

int LivePopups() {
  int n = 0;
  for (const ScorePopup &popup : ScorePopupPool) n += popup.life > 0;
  return n;
}

int LiveShells() {
  int n = 0;
  for (const Bonus &shell : BonusPool) n += shell.active == 1;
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
