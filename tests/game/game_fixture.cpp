/*
 * Puts the game's globals into a known state before each test and lets tests read back what was
 * drawn. The window and pictures are made once, on first use, and kept for later tests, while the
 * shot pools, game state, keys and draw list are reset by every SetUp. A test then holds keys,
 * runs game code and inspects copies of the recorded draws.
 */
#include "game_fixture.h"

#include <cstring>

#include "aliens/alien_shots.h"
#include "game/backdrop.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "kit/graphics.h"
#include "kit/input_state.h"
#include "kit/system.h"
#include "support/test_support.h"

static GameWindow *window;
// The fixture's own pictures: GameRun makes and frees the game's, so each
// test points the game's pointers back at these.
static KGraphic *sprites;
static KGraphic *backgrounds[2];

static KGraphic *LoadTestPicture(const char *file) {
  KGraphic *picture = new KGraphic;
  picture->LoadPicture(BuildPath(file).c_str(), true, true);
  return picture;
}

GameWindow *GameTest::Window() {
  if (!window) {
    window = new GameWindow;
    window->Create(480, 480, 16, true, "Quilbara");
    SystemTools::InitProgramFolder();
  }
  return window;
}

KGraphic *GameTest::Sprites() {
  if (!sprites) {
    // Comes first because pictures need the window.
    Window();
    sprites = LoadTestPicture("data/sprites.tga");
    backgrounds[0] = LoadTestPicture("data/background1.tga");
    backgrounds[1] = LoadTestPicture("data/background2.tga");
    backgrounds[0]->SetTextureRepeat(true);
    backgrounds[1]->SetTextureRepeat(true);
  }
  return sprites;
}

void GameTest::SetUp() {
  KGraphic *picture = Sprites();
  spritesPicture = sprites;
  backdropPictures[0] = backgrounds[0];
  backdropPictures[1] = backgrounds[1];
  // A failed assert returns from SetUp at once, and gtest then skips the test body.
  ASSERT_GT(picture->width, 0) << "data/sprites.tga did not load";
  ASSERT_GT(backdropPictures[0]->width, 0) << "data/background1.tga did not load";
  ASSERT_GT(backdropPictures[1]->width, 0) << "data/background2.tga did not load";
  picture->SetAlphaBlend(true);
  picture->SetSmoothing(true);

  // These pools and the cooldown are globals outside GameState, so the fresh record assigned below
  // would not clear them.
  std::memset(HeroShotPool, 0, sizeof HeroShotPool);
  std::memset(AlienShotPool, 0, sizeof AlienShotPool);
  std::memset(HeroTrail, 0, sizeof HeroTrail);
  fireCooldown = 0;

  GameState = GameStateRecord{};
  GameState.wave = 1;
  GameState.lives = 10;
  GameState.waveTimer = 100.0f;
  // The backdrop tests count on this spot: the light falls 16 pixels further on both axes, at
  // (241, 336).
  GameState.heroX = 225.0f;
  GameState.heroY = 320.0f;
  GameState.shotPower = 1.0f;
  GameState.fireDelay = 15;
  GameState.heroSpeed = 2.0f;
  BackdropReset();
  Hold({});
  ClearOps();
}

// Replaces the whole set of held keys, so Hold({}) releases everything.
void GameTest::Hold(const std::vector<int> &keys) {
  std::memset(inputState.keys, 0, sizeof inputState.keys);
  for (int key : keys) inputState.keys[key] = true;
}

std::vector<DrawOp> GameTest::Ops() {
  return std::vector<DrawOp>(drawList.ops, drawList.ops + drawList.count);
}

void GameTest::ClearOps() { drawList.count = 0; }

// Corners are matched by exact float equality, and matches keep their drawing order.
std::vector<DrawOp> GameTest::OpsWithRect(float x1, float y1, float x2, float y2) {
  std::vector<DrawOp> found;
  for (const DrawOp &op : Ops()) {
    if (op.rect[0] == x1 && op.rect[1] == y1 && op.rect[2] == x2 && op.rect[3] == y2)
      found.push_back(op);
  }
  return found;
}

int LiveHeroShots() {
  int n = 0;
  for (const HeroShot &shot : HeroShotPool) n += shot.active == 1;
  return n;
}
