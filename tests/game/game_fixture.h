// The game's start values on the headless kit: the window, the game's three
// pictures, empty pools, no key held and an empty draw list. The tests call
// the game's per-frame steps directly and read what they drew.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "kit/draw_list.h"

class GameWindow;
class KGraphic;

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;

 public:
  static GameWindow *Window();
  static KGraphic *Sprites();

  // Holds exactly these keys (kit key indices); every other key is up.
  static void Hold(const std::vector<int> &keys);
  static std::vector<DrawOp> Ops();
  static void ClearOps();
  // Ops whose source rectangle is the given one.
  static std::vector<DrawOp> OpsWithRect(float x1, float y1, float x2, float y2);
};

int LiveHeroShots();
