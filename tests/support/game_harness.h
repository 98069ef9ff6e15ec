// The game's pieces on the headless kit, for the tests that call the game's
// per-frame steps directly: one window and the game's three pictures for the
// whole program, the records of a game just begun, held keys, the draw list
// and the sounds asked of the kit. The game, alien and combat fixtures derive
// from GameHarness and add what is their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/atlas.h"
#include "kit/internal/draw_list.h"

class GameWindow;
class KGraphic;

class GameHarness : public ::testing::Test {
 protected:
  // Every pool empty, GameState as a game starts it, the run-long counters as
  // the program starts them, Random() at a fixed seed, no key held, nothing
  // drawn. The game's picture pointers point at the harness's pictures, the
  // sprites blending normally and smoothed, as a game leaves them.
  void SetUp() override;
  void TearDown() override;

 public:
  // The headless window, made on first use along with the program folder.
  static GameWindow *Window();
  // data/sprites.tga; the first call also loads both backgrounds.
  static KGraphic *Sprites();

  // Holds exactly these keys (kit key indices); every other key is up.
  static void Hold(const std::vector<int> &keys);

  // The draw ops recorded since the last ClearOps.
  static std::vector<DrawOp> Ops();
  static std::vector<DrawOp> OpsOfKind(DrawOpKind kind);
  // Ops whose source rectangle is the given one.
  static std::vector<DrawOp> OpsWithRect(float x1, float y1, float x2, float y2);
  static std::vector<DrawOp> OpsWithRect(const SpriteRect &r) {
    return OpsWithRect(r.x1, r.y1, r.x2, r.y2);
  }
  static void ClearOps();
};

// The game's generator written out again, so that tests can say which draw
// lands where without going through the code under test.
struct Draws {
  explicit Draws(uint32_t seed) : state(seed) {}
  int Next() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 32767u);
  }
  uint32_t state;
};

// Live slots of each pool.
int LiveAliens();
int LiveAlienShots();
int LiveHeroShots();
int LiveShells();
int LiveParticles();
int LivePopups();

// The clips the game asked the kit to play while `body` ran, by file name and
// in order. The sound bank is loaded for it and freed again after.
std::vector<std::string> SoundsPlayedDuring(const std::function<void()> &body);
