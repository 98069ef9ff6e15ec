// Spawns and waves.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "aliens/alien_kinds.h"
#include "aliens/alien_pass.h"
#include "aliens/alien_shots.h"
#include "aliens/behaviours.h"
#include "aliens/spawn_director.h"
#include "aliens_fixture.h"
#include "base/sound_bank.h"
#include "game/game_state.h"
#include "game/random.h"
#include "kit/sound.h"

// The game loop's timer step, which follows the director in a frame.
static void LowerWaveTimer() {
  GameState.waveTimer -= 0.05f;
  if (GameState.waveTimer < 0.0f) GameState.waveTimer = 0.0f;
}

// The first seed from `from` on whose draws satisfy the test.
template <typename Test>
static uint32_t FindSeed(Test test, uint32_t from = 1) {
  for (uint32_t seed = from; seed < from + 50000000u; seed++) {
    if (test(seed)) return seed;
  }
  ADD_FAILURE() << "no seed found";
  return from;
}

static std::vector<int> DrawsOf(uint32_t seed, int count) {
  Draws draws(seed);
  std::vector<int> out;
  for (int i = 0; i < count; i++) out.push_back(draws.Next());
  return out;
}

TEST_F(AliensTest, FirstSpawnComesSixtyFramesIntoTheWaveWithoutADraw) {
  int frame = 0;
  uint32_t stateBefore = 0;
  for (; frame < 200 && LiveAliens() == 0; frame++) {
    stateBefore = RandomState();
    SpawnDirectorStep();
    LowerWaveTimer();
  }
  EXPECT_EQ(frame - 1, 60);
  ASSERT_EQ(LiveAliens(), 1);
  // With an empty field the spawn's own first draw is the alien's x.
  Draws draws(stateBefore);
  EXPECT_EQ(AlienPool[0].x, draws.Next() % 400 + 40);
}

TEST_F(AliensTest, AtMostOneSpawnPerFrame) {
  GameState.waveTimer = 50.0f;
  GameState.spawnOdds = 1;  // every chance draw succeeds
  for (int frame = 1; frame <= 20; frame++) {
    SpawnDirectorStep();
    EXPECT_EQ(LiveAliens(), frame);
  }
}

TEST_F(AliensTest, SpawnChanceIsDrawnOnlyWhileAliensLive) {
  GameState.waveTimer = 50.0f;
  GameState.spawnOdds = 32768;  // only a draw of 0 passes
  const uint32_t seed = FindSeed([](uint32_t s) { return Draws(s).Next() != 0; });
  SeedRandom(seed);
  SpawnDirectorStep();  // empty field: spawns without a draw
  ASSERT_EQ(LiveAliens(), 1);

  const uint32_t state = RandomState();
  SpawnDirectorStep();
  EXPECT_EQ(LiveAliens(), 1);
  Draws one(state);
  one.Next();
  EXPECT_EQ(RandomState(), one.state) << "a failed chance costs exactly one draw";
}

TEST_F(AliensTest, FullPoolSpawnsNothing) {
  for (int i = 0; i < kAlienPoolSize; i++) PlaceAlien(0, 100, 100);
  GameState.waveTimer = 50.0f;
  GameState.spawnOdds = 1;
  static Alien before[kAlienPoolSize];
  std::memcpy(before, AlienPool, sizeof AlienPool);
  const GameStateRecord stateBefore = GameState;
  const uint32_t randomBefore = RandomState();

  SpawnDirectorStep();

  EXPECT_EQ(std::memcmp(before, AlienPool, sizeof AlienPool), 0);
  EXPECT_EQ(std::memcmp(&stateBefore, &GameState, sizeof GameState), 0);
  Draws one(randomBefore);
  one.Next();
  EXPECT_EQ(RandomState(), one.state) << "the chance is drawn, then no slot is found";
}

TEST_F(AliensTest, SpawnTakesTheFirstFreeSlot) {
  PlaceAlien(0, 100, 100);
  PlaceAlien(0, 100, 100);
  PlaceAlien(0, 100, 100);
  AlienPool[1].active = 0;
  GameState.waveTimer = 50.0f;
  GameState.spawnOdds = 1;
  SpawnDirectorStep();
  EXPECT_EQ(AlienPool[1].active, 1);
  EXPECT_EQ(AlienPool[1].arrivalProgress, 0.0f);
  EXPECT_EQ(AlienPool[3].active, 0);
}

// Draw order of a spawn: x, y, spin sign, control x, control y, kind, then
// what the kind sets up.
TEST_F(AliensTest, HopperSpawnRecord) {
  GameState.wave = 13;
  GameState.kindRow = 12;  // kind 5 sits in entries 5, 6 and 7
  GameState.heroX = 200;
  GameState.heroY = 300;
  const uint32_t seed = FindSeed([](uint32_t s) {
    std::vector<int> d = DrawsOf(s, 8);
    return AlienKindTable[12][d[5] % kWaveKindChoices] == 5 && d[2] % 2 == 1;
  });
  const std::vector<int> d = DrawsOf(seed, 8);
  SeedRandom(seed);
  Alien alien{};
  AlienSpawn(alien);

  const float x = d[0] % 400 + 40, y = d[1] % 400 + 40;
  EXPECT_EQ(alien.active, 1);
  EXPECT_EQ(alien.arrivalProgress, 0.0f);
  EXPECT_EQ(alien.kind, 5);
  EXPECT_EQ(alien.x, x);
  EXPECT_EQ(alien.y, y);
  EXPECT_EQ(alien.spin, -2.0f);  // odd draw, doubled for the hoppers
  EXPECT_EQ(alien.angle, 0.0f);
  EXPECT_EQ(alien.alpha, 0.0f);
  EXPECT_EQ(alien.hitFlash, 0.0f);
  EXPECT_EQ(alien.timer, 0.0f);
  EXPECT_EQ(alien.spins, 1);
  EXPECT_EQ(alien.curveStart.x, x);
  EXPECT_EQ(alien.curveStart.y, y);
  EXPECT_EQ(alien.curveControl.x, d[3] % 400 + 40);
  EXPECT_EQ(alien.curveControl.y, d[4] % 400 + 40);
  EXPECT_EQ(alien.curveEnd.x, 200);
  EXPECT_EQ(alien.curveEnd.y, 300);
  EXPECT_EQ(alien.srcX1, 182);
  EXPECT_EQ(alien.srcY1, 166);
  EXPECT_EQ(alien.srcX2, 228);
  EXPECT_EQ(alien.srcY2, 213);
  EXPECT_EQ(alien.width, 46);
  EXPECT_EQ(alien.height, 47);
  EXPECT_EQ(alien.arrivalOffsetX, 20);
  EXPECT_EQ(alien.arrivalOffsetY, 20);
  EXPECT_EQ(alien.energy, 6);
  EXPECT_EQ(alien.points, 50);
  EXPECT_DOUBLE_EQ(alien.hitRadius, 46 / 2.0 * 0.9);
  const float targetX = x + (d[6] % 60 - 30), targetY = y + (d[7] % 60 - 30);
  EXPECT_EQ(alien.targetX, targetX);
  EXPECT_EQ(alien.targetY, targetY);
  EXPECT_EQ(alien.vx, (targetX - x) / 30.0f);
  EXPECT_EQ(alien.vy, (targetY - y) / 30.0f);
  Draws after(seed);
  for (int i = 0; i < 8; i++) after.Next();
  EXPECT_EQ(RandomState(), after.state) << "a hopper's spawn takes eight draws";
}

TEST_F(AliensTest, DrifterSpawnRecord) {
  GameState.wave = 11;
  GameState.kindRow = 10;  // kind 1 in entries 1 and 9
  struct Case {
    bool evenX, evenY;
    float vx, vy;
  };
  const Case cases[] = {
      {true, true, -0.5f, -0.5f},
      {true, false, -0.5f, 0.5f},
      {false, true, 0.5f, -0.5f},
      {false, false, 0.5f, 0.5f},
  };
  for (const Case &c : cases) {
    const uint32_t seed = FindSeed([&](uint32_t s) {
      std::vector<int> d = DrawsOf(s, 8);
      return AlienKindTable[10][d[5] % kWaveKindChoices] == 1 && d[2] % 2 == 0 &&
             (d[6] % 2 == 0) == c.evenX && (d[7] % 2 == 0) == c.evenY;
    });
    const std::vector<int> d = DrawsOf(seed, 8);
    SeedRandom(seed);
    Alien alien{};
    AlienSpawn(alien);
    EXPECT_EQ(alien.kind, 1);
    EXPECT_EQ(alien.x, d[0] % 400 + 40);
    EXPECT_EQ(alien.y, d[1] % 400 + 40);
    EXPECT_EQ(alien.targetX, alien.x);
    EXPECT_EQ(alien.targetY, alien.y);
    EXPECT_EQ(alien.spin, 1.0f);  // even draw, not doubled
    EXPECT_EQ(alien.vx, c.vx);
    EXPECT_EQ(alien.vy, c.vy);
    EXPECT_EQ(alien.width, 77);
    EXPECT_EQ(alien.height, 78);
    EXPECT_EQ(alien.arrivalOffsetX, 40);
    EXPECT_EQ(alien.energy, 15);
    EXPECT_EQ(alien.points, 150);
    EXPECT_DOUBLE_EQ(alien.hitRadius, 34.65);
  }
}

TEST_F(AliensTest, WandererSpawnTakesAnEarlyStepAndMayFire) {
  GameState.wave = 13;
  GameState.kindRow = 12;  // kind 11 in entries 8, 9, 10
  GameState.fireOdds = 2;
  GameState.heroX = 100;
  GameState.heroY = 50;
  const uint32_t seed = FindSeed([](uint32_t s) {
    std::vector<int> d = DrawsOf(s, 10);
    return AlienKindTable[12][d[5] % kWaveKindChoices] == 11 && d[8] % 2 == 0;
  });
  const std::vector<int> d = DrawsOf(seed, 10);
  SeedRandom(seed);
  Alien alien{};
  AlienSpawn(alien);

  const float x = d[0] % 400 + 40, y = d[1] % 400 + 40;
  EXPECT_EQ(alien.kind, 11);
  EXPECT_EQ(alien.arrivalProgress, 0.0f) << "still warping in";
  EXPECT_EQ(alien.spins, 0);
  EXPECT_EQ(alien.srcY1, 167);
  EXPECT_EQ(alien.width, 33);
  EXPECT_EQ(alien.height, 35);
  EXPECT_EQ(alien.energy, 6);
  EXPECT_EQ(alien.points, 100);
  // The curve's control point is drawn a second time.
  EXPECT_EQ(alien.curveControl.x, d[6] % 400 + 40);
  EXPECT_EQ(alien.curveControl.y, d[7] % 400 + 40);
  EXPECT_EQ(alien.curveEnd.x, 100);
  EXPECT_EQ(alien.curveEnd.y, 50);
  // The early step: at t = 0 the curve point is the spawn point itself.
  EXPECT_EQ(alien.x, x);
  EXPECT_EQ(alien.y, y);
  EXPECT_FLOAT_EQ(alien.alpha, 0.05f);
  EXPECT_FLOAT_EQ(alien.timer, 0.005f);
  EXPECT_NEAR(alien.angle, 449.954f, 0.001f);
  // Its fire check passed: one shot from the sprite's centre at the spawn point.
  ASSERT_EQ(LiveAlienShots(), 1);
  EXPECT_EQ(AlienShotPool[0].x, x + 16.5f);
  EXPECT_EQ(AlienShotPool[0].y, y + 17.5f);
  EXPECT_EQ(AlienShotPool[0].look, d[9] % 3);
}

TEST_F(AliensTest, FirstHopTargetIsKeptInTheField) {
  GameState.kindRow = 0;  // every kind of wave 1 is a hopper
  struct Case {
    int xDraw, offsetDraw;
    float x, targetX;
  };
  const Case cases[] = {
      {0, 0, 40, 10},       // spawned at 40, offset -30
      {399, 59, 439, 450},  // spawned at 439, offset +29, clamped
  };
  for (const Case &c : cases) {
    const uint32_t seed = FindSeed([&](uint32_t s) {
      std::vector<int> d = DrawsOf(s, 7);
      return d[0] % 400 == c.xDraw && d[6] % 60 == c.offsetDraw;
    });
    SeedRandom(seed);
    Alien alien{};
    AlienSpawn(alien);
    EXPECT_EQ(alien.x, c.x);
    EXPECT_EQ(alien.targetX, c.targetX);
    EXPECT_EQ(alien.vx, (c.targetX - c.x) / 30.0f);
  }
}

// The first hop's target stays in the field, but the hop runs from the spawn
// point less the arrival offset: from a spawn at x 40 with the lowest offset
// it ends past the left edge, by 29 pixels for the kinds that first change
// course after 49 steps.
TEST_F(AliensTest, FirstHopCanRunPastTheLeftEdge) {
  GameState.fireOdds = 1000000;  // no shots: their draws would move the later hops
  GameState.heroX = 400;         // later hops head right
  GameState.heroY = 400;
  struct Case {
    int kind, kindRow;
    float lowestX;
  };
  const Case cases[] = {{3, 0, -9}, {4, 0, -29}, {5, 1, -29}};
  for (const Case &c : cases) {
    GameState.kindRow = c.kindRow;
    const uint32_t seed = FindSeed([&](uint32_t s) {
      std::vector<int> d = DrawsOf(s, 7);
      return d[0] % 400 == 0 && AlienKindTable[c.kindRow][d[5] % kWaveKindChoices] == c.kind &&
             d[6] % 60 == 0;
    });
    SeedRandom(seed);
    Alien &alien = AlienPool[0];
    alien = Alien{};
    AlienSpawn(alien);
    ASSERT_EQ(alien.kind, c.kind);
    ASSERT_EQ(alien.targetX, 10.0f);
    while (alien.arrivalProgress < 1.0f) AlienArrivalStep(alien);
    EXPECT_EQ(alien.x, 20.0f) << "kind " << c.kind;
    float lowest = alien.x;
    for (int step = 0; step < 200; step++) {
      AlienBehaviourStep(alien);
      lowest = std::min(lowest, alien.x);
    }
    EXPECT_EQ(lowest, c.lowestX) << "kind " << c.kind;
    // The next hops bring it back into the field (up to the float rounding
    // of their equal steps).
    EXPECT_GT(alien.x, -0.01f) << "kind " << c.kind;
    alien.active = 0;
  }
}

TEST_F(AliensTest, KindsFromWaveFourteenAreAllEquallyLikely) {
  GameState.wave = kWaveKindRows + 1;
  GameState.kindRow = 13;  // past the table: must not be read
  std::vector<int> seen(kAlienKindCount);
  const int spawns = 200 * kAlienKindCount;
  for (int i = 0; i < spawns; i++) {
    Alien alien{};
    AlienSpawn(alien);
    ASSERT_GE(alien.kind, 0);
    ASSERT_LT(alien.kind, kAlienKindCount);
    seen[alien.kind]++;
  }
  for (int kind = 0; kind < kAlienKindCount; kind++) {
    EXPECT_GT(seen[kind], 120) << "kind " << kind;
    EXPECT_LT(seen[kind], 280) << "kind " << kind;
  }
}

// Starts waves 2 to 30 one after another on an empty field.
TEST_F(AliensTest, WaveProgression) {
  const int expectedSpawnOdds[] = {160, 142, 124, 106, 94, 82, 70, 58, 46, 34, 22, 10, 5, 5, 5};
  std::vector<int> musicSwitches;
  int backdrop = 0;
  for (int wave = 2; wave <= 30; wave++) {
    GameState.waveTimer = 0.0f;
    // A fresh clip each wave: a switch replaces it by the in-game stream.
    soundBank.music = new SoundClip;
    SpawnDirectorStep();
    if (std::strcmp(soundBank.music->name, "ingame.ogg") == 0) musicSwitches.push_back(wave);
    delete soundBank.music;
    soundBank.music = nullptr;

    ASSERT_EQ(GameState.wave, wave);
    EXPECT_EQ(GameState.kindRow, wave - 1);
    EXPECT_EQ(GameState.waveTimer, 100.0f);
    EXPECT_EQ(LiveAliens(), 0) << "a new wave begins with its pause";
    const int spawnOdds = wave <= 15 ? expectedSpawnOdds[wave - 1] : 5;
    EXPECT_EQ(GameState.spawnOdds, spawnOdds) << "wave " << wave;
    EXPECT_EQ(GameState.fireOdds, wave <= 25 ? 200 - 8 * (wave - 1) : 3) << "wave " << wave;
    if (wave % 5 == 0) backdrop = 1 - backdrop;
    EXPECT_EQ(GameState.backdropIndex, backdrop) << "wave " << wave;
  }
  EXPECT_EQ(musicSwitches, std::vector<int>{9});
}

TEST_F(AliensTest, WaveWaitsForAnEmptyField) {
  GameState.waveTimer = 0.0f;
  Alien &last = PlaceAlien(0, 100, 100);
  last.arrivalProgress = 0.3f;  // an arriving alien holds the wave too
  GameState.spawnOdds = 1;
  for (int frame = 0; frame < 500; frame++) SpawnDirectorStep();
  EXPECT_EQ(GameState.wave, 1);
  EXPECT_EQ(LiveAliens(), 1);
  EXPECT_EQ(GameState.waveTimer, 0.0f);

  last.active = 0;
  SpawnDirectorStep();
  EXPECT_EQ(GameState.wave, 2);
  SpawnDirectorStep();
  EXPECT_EQ(GameState.wave, 2);
}

TEST_F(AliensTest, EmptiedFieldRefillsAtOnceDuringAWave) {
  GameState.waveTimer = 40.0f;
  const uint32_t state = RandomState();
  SpawnDirectorStep();
  ASSERT_EQ(LiveAliens(), 1);
  EXPECT_EQ(AlienPool[0].x, Draws(state).Next() % 400 + 40);
}
