// A clean field for the combat tests: the headless window and the sprites
// picture, every pool empty, the game's start values, an empty draw list.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "aliens/alien.h"
#include "kit/draw_list.h"

class KGraphic;

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // The sprites picture, loaded once for the whole program.
  static KGraphic *Sprites();

  // An arrived alien of the given size, energy and points in the first free
  // slot, its sprite at (srcX, srcY).
  static Alien &PlaceAlien(float x, float y, float size, float energy, int points,
                           float srcX = 100, float srcY = 100);
  static struct HeroShot &PlaceShot(float x, float y);

  // The draw ops recorded since the last ClearOps.
  static std::vector<DrawOp> Ops();
  static void ClearOps();
};

int LiveParticles();
int LivePopups();
int LiveShells();

// The clips the game asked the kit to play while `body` ran, by file name and
// in order. The sound bank is loaded for it and freed again after.
std::vector<std::string> SoundsPlayedDuring(const std::function<void()> &body);
