// Chips: spawn draws, life spans, culling at the edges, first drawing.
#include <cmath>
#include <cstring>

#include "base/random.h"
#include "effects/particles.h"
#include "effects_fixture.h"
#include "kit/graphics.h"

TEST_F(EffectsTest, SpawnDrawsSpeedAngleThenLife) {
  Alien &alien = PlaceAlien(100, 50, 33, 1, 10, 140, 60);  // centre (116.5, 66.5)
  SeedRandom(777);
  int speedDraw = Random(), angleDraw = Random(), lifeDraw = Random();
  SeedRandom(777);
  ParticleSpawn(alien);
  ASSERT_EQ(LiveParticles(), 1);
  const Particle &chip = ParticlePool[0];
  float speed = (speedDraw % 200 + 100) / 100.0f;
  float angle = (angleDraw % 628) / 100.0f;
  EXPECT_FLOAT_EQ(chip.life, (lifeDraw % 30 + 70) / 100.0f);
  EXPECT_FLOAT_EQ(chip.vx, std::cos(angle) * speed);
  EXPECT_FLOAT_EQ(chip.vy, std::sin(angle) * speed);
  EXPECT_EQ(chip.x, 116.5f);
  EXPECT_EQ(chip.y, 66.5f);
  // 20 pixels in from the sprite's corner, whatever the alien's size.
  EXPECT_EQ(chip.srcX1, 160);
  EXPECT_EQ(chip.srcY1, 80);
  EXPECT_EQ(chip.srcX2, 163);
  EXPECT_EQ(chip.srcY2, 83);
}

TEST_F(EffectsTest, AFullPoolStillSpendsTwoDraws) {
  for (Particle &chip : ParticlePool) chip = Particle{10, 10, 0.5f, 0, 0, 1, 2, 3, 4};
  Particle before[kParticlePoolSize];
  std::memcpy(before, ParticlePool, sizeof before);
  Alien &alien = PlaceAlien(100, 100, 40, 1, 10);
  SeedRandom(4242);
  Random();
  Random();
  uint32_t afterTwo = RandomState();
  SeedRandom(4242);
  ParticleSpawn(alien);
  EXPECT_EQ(RandomState(), afterTwo);
  EXPECT_EQ(std::memcmp(before, ParticlePool, sizeof before), 0);

  ParticlePool[999].life = 0;  // the one free slot is found, wherever it is
  ParticleSpawn(alien);
  EXPECT_EQ(ParticlePool[999].x, 120.0f);
}

TEST_F(EffectsTest, ChipLifeSpanInFrames) {
  // The shortest and longest lives a spawn can give, aged in single precision:
  // drawn visibly on every update but the last, which frees the slot.
  KGraphic *picture = Sprites();
  struct Case {
    float life;
    int drawn;    // updates that draw the chip
    int updates;  // updates until the slot is free
  } cases[] = {{0.70f, 28, 29}, {0.99f, 39, 40}};
  for (const Case &c : cases) {
    SetUp();
    ParticlePool[0] = Particle{240, 240, c.life, 0, 0, 0, 0, 3, 3};
    int updates = 0, drawn = 0;
    while (ParticlePool[0].life > 0 && updates < 100) {
      ClearOps();
      ParticlesUpdate(picture);
      ++updates;
      drawn += drawList.count;
    }
    EXPECT_EQ(drawn, c.drawn) << c.life;
    EXPECT_EQ(updates, c.updates) << c.life;
  }
}

TEST_F(EffectsTest, ChipsLeaveAtOnceRightAndBelowButLingerLeftAndAbove) {
  KGraphic *picture = Sprites();
  struct Case {
    float x, y, vx, vy;
    bool alive;  // after one update
    short dx, dy;
  } cases[] = {
      {479.5f, 100, 1, 0, false, 0, 0},      {100, 479.5f, 0, 1, false, 0, 0},
      {479, 100, 1, 0, true, 480, 100},      {100, 479, 0, 1, true, 100, 480},
      {-9.5f, 100, -0.4f, 0, true, -9, 100}, {100, -9.5f, 0, -0.5f, true, 100, -10},
      {-9.9f, 100, -0.2f, 0, false, 0, 0},   {100, -9.9f, 0, -0.2f, false, 0, 0},
  };
  for (const Case &c : cases) {
    SetUp();
    ParticlePool[0] = Particle{c.x, c.y, 0.5f, c.vx, c.vy, 10, 10, 13, 13};
    ParticlesUpdate(picture);
    std::vector<DrawOp> ops = Ops();
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(ParticlePool[0].life > 0, c.alive);
    ASSERT_EQ(ops.size(), c.alive ? 1u : 0u);
    if (c.alive) {
      EXPECT_EQ(ops[0].at[0], c.dx);
      EXPECT_EQ(ops[0].at[1], c.dy);
      EXPECT_FLOAT_EQ(ops[0].alpha, 0.475f);
      EXPECT_EQ(ops[0].zoom, 1.0f);
      EXPECT_EQ(ops[0].rect[0], 10);
      EXPECT_EQ(ops[0].rect[2], 13);
    }
  }
}

TEST_F(EffectsTest, FirstDrawingIsOneStepOutAndDimmed) {
  KGraphic *picture = Sprites();
  Alien &alien = PlaceAlien(200, 200, 50, 1, 10, 30, 40);  // centre (225, 225)
  SeedRandom(5);
  for (int i = 0; i < 20; ++i) ParticleSpawn(alien);
  ParticlesUpdate(picture);
  std::vector<DrawOp> ops = Ops();
  ASSERT_EQ(ops.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    const Particle &chip = ParticlePool[i];
    EXPECT_EQ(ops[i].at[0], static_cast<short>(225 + chip.vx));
    EXPECT_EQ(ops[i].at[1], static_cast<short>(225 + chip.vy));
    EXPECT_LE(ops[i].alpha, 0.965f);
    EXPECT_GE(ops[i].alpha, 0.675f);
    float step = std::hypot(chip.vx, chip.vy);
    EXPECT_GE(step, 1.0f - 1e-5f);
    EXPECT_LT(step, 3.0f);
    // Every chip of one alien comes from the same patch of its sprite.
    EXPECT_EQ(ops[i].rect[0], 50);
    EXPECT_EQ(ops[i].rect[1], 60);
    EXPECT_EQ(ops[i].rect[2], 53);
    EXPECT_EQ(ops[i].rect[3], 63);
  }
}
