// A clean field for the alien tests: the headless window and the sprites
// picture, every pool empty, a game's start values, a fixed random seed and an
// empty draw list.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "aliens/alien.h"
#include "kit/draw_list.h"

class KGraphic;

class AliensTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The sprites picture, loaded once for the whole program.
  static KGraphic *Sprites();

  // An arrived alien of the given kind's size in the first free slot, at rest,
  // fully faded in, never firing unless fireOdds is lowered.
  static Alien &PlaceAlien(int kind, float x, float y);

  static std::vector<DrawOp> Ops();
  static std::vector<DrawOp> OpsOfKind(DrawOpKind kind);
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

int LiveAliens();
int LiveAlienShots();

// The clips the game asked the kit to play while `body` ran, by file name and
// in order. The sound bank is loaded for it and freed again after.
std::vector<std::string> SoundsPlayedDuring(const std::function<void()> &body);
