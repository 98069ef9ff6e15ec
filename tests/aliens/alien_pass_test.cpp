// The alien pass: warp-in, drawing, hit flash and contact with the ship.
#include <cmath>

#include "aliens/spawn_director.h"
#include "aliens_fixture.h"
#include "base/game_state.h"
#include "base/random.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/alien_pass.h"
#include "game/hero_shots.h"
#include "kit/graphics.h"
#include "kit/input.h"

// The spawned alien is followed by the draw calls it makes: 73 passes with eight lines (two
// squares of four sides), one pass with nothing, then a pass with one sprite. The phases build on
// one another, so their order matters.
TEST_F(AliensTest, WarpInDrawsSeventyThreeStarsThenNothingThenTheAlien) {
  GameState.fireOdds = 1000000;
  GameState.waveTimer = 50.0f;
  SpawnDirectorStep();
  ASSERT_EQ(LiveAliens(), 1);
  Alien &alien = AlienPool[0];
  const float spawnX = alien.x, spawnY = alien.y;
  // The ship sits on the star and a hero shot on the alien's centre: while it
  // warps in neither may touch it.
  GameState.heroX = alien.targetX - 15;
  // heroX and heroY are the ship's corner and its centre lies 15 further on, so this puts the
  // centre on the target.
  GameState.heroY = alien.targetY - 15;

  const float energy = alien.energy;
  int starFrames = 0;
  for (int frame = 0; frame < 73; frame++) {
    // Rebuilt each frame at the alien's current centre, so the overlap holds wherever the alien
    // has got to.
    HeroShotPool[0] = HeroShot{1, alien.x + alien.width / 2, alien.y + alien.height / 2, 0, 0, 0};
    ClearOps();
    AlienPass(Sprites());
    const std::vector<DrawOp> lines = OpsOfKind(kOpLine);
    starFrames += lines.size() == 8;
    EXPECT_TRUE(OpsOfKind(kOpXform).empty()) << "frame " << frame;
    EXPECT_EQ(alien.active, 1);
    EXPECT_EQ(alien.energy, energy);
    EXPECT_EQ(HeroShotPool[0].active, 1) << "an arriving alien cannot be hit";
  }
  EXPECT_EQ(starFrames, 73);
  EXPECT_EQ(GameState.lives, 10);
  EXPECT_LT(alien.arrivalProgress, 1.0f);
  HeroShotPool[0].active = 0;

  // The frame that ends the warp-in draws neither star nor alien.
  const uint32_t state = RandomState();
  ClearOps();
  AlienPass(Sprites());
  EXPECT_TRUE(OpsOfKind(kOpLine).empty());
  EXPECT_TRUE(OpsOfKind(kOpXform).empty());
  EXPECT_EQ(alien.arrivalProgress, 1.0f);
  // Draws repeats the game's generator from the state saved before the pass, so this pins the new
  // angle to the first number that pass drew, a whole degree from 0 to 359.
  EXPECT_EQ(alien.angle, Draws(state).Next() % 360);
  EXPECT_EQ(alien.x, spawnX - alien.arrivalOffsetX);
  EXPECT_EQ(alien.y, spawnY - alien.arrivalOffsetY);

  // From the next frame it is drawn, additively.
  GameState.heroX = 0;
  GameState.heroY = 0;
  ClearOps();
  AlienPass(Sprites());
  const std::vector<DrawOp> sprites = OpsOfKind(kOpXform);
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0].blend, kBlendAdd);
  EXPECT_EQ(sprites[0].rect[0], alien.srcX1);
  EXPECT_EQ(sprites[0].rect[3], alien.srcY2);
  EXPECT_EQ(sprites[0].at[0], std::trunc(alien.x));
  EXPECT_EQ(sprites[0].at[1], std::trunc(alien.y));
  EXPECT_EQ(sprites[0].alpha, alien.alpha);
  EXPECT_EQ(sprites[0].angle, alien.angle);
  EXPECT_TRUE(OpsOfKind(kOpLine).empty());
  EXPECT_TRUE(Sprites()->alphaBlend) << "the pass leaves normal blending";
}

// One step from progress 0 is enough to check the star. It gives an angle of 0.01 * 3.14 = 0.0314,
// so the first corner lands at about (328.7, 193.7). The star is centred on the target (210, 190),
// not on the alien's own position.
TEST_F(AliensTest, WarpInStarGeometry) {
  Alien &alien = PlaceAlien(3, 200, 200);
  alien.arrivalProgress = 0.0f;
  alien.targetX = 210;
  alien.targetY = 190;
  AlienArrivalStep(alien);
  const std::vector<DrawOp> lines = OpsOfKind(kOpLine);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_FLOAT_EQ(alien.angle, 0.01f * 3.14f);

  // The first square: radius 118.8 from a = 0.0314, corners a quarter turn apart.
  const float a = 0.01f * 3.14f;
  const float angles[4] = {a, a + 1.57f, a + 3.14f, a + 3.14f + 1.57f};
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(lines[i].dst[0], 210 + 118.8f * std::cos(angles[i]), 1e-3) << "corner " << i;
    EXPECT_NEAR(lines[i].dst[1], 190 + 118.8f * std::sin(angles[i]), 1e-3) << "corner " << i;
    // The modulo joins side 3 back to side 0; a side's end x must meet the next one's start x.
    EXPECT_NEAR(lines[i].dst[2], lines[(i + 1) % 4].dst[0], 1e-4) << "closed square";
    EXPECT_EQ(lines[i].color[1], 1.0f);
    EXPECT_EQ(lines[i].color[0], 0.0f);
    EXPECT_EQ(lines[i].color[2], 0.0f);
    EXPECT_EQ(lines[i].color[3], 0.5f);
  }
  // The second: radius 84.15, turned by 0.785, fainter.
  const float b = a + 0.785f;
  EXPECT_NEAR(lines[4].dst[0], 210 + 84.15f * std::cos(b), 1e-3);
  EXPECT_NEAR(lines[4].dst[1], 190 + 84.15f * std::sin(b), 1e-3);
  for (int i = 4; i < 8; i++) EXPECT_EQ(lines[i].color[3], 0.2f);
}

// The alien's corner is set so that its centre lies the wanted distance from the ship's centre;
// 38.5 and 37 are half of 77 by 74. Trying four directions shows that the limit is a circle and
// not a box.
TEST_F(AliensTest, ContactWithinHitRadiusPlusEight) {
  GameState.heroX = 100;
  GameState.heroY = 100;
  struct Case {
    float distance;
    bool contact;
  };
  // A 77-wide alien: radius 34.65, so contact up to 42.65 from (115, 115).
  const Case cases[] = {{42.6f, true}, {42.7f, false}, {0, true}, {20, true}, {100, false}};
  for (const Case &c : cases) {
    for (const float direction : {0.0f, 1.0f, 2.5f, 4.0f}) {
      GameState.lives = 5;
      Alien &alien = PlaceAlien(0, 0, 0);
      alien.x = 115 + c.distance * std::cos(direction) - 38.5f;
      alien.y = 115 + c.distance * std::sin(direction) - 37.0f;
      AlienContactTest(alien);
      EXPECT_EQ(alien.active == 0, c.contact) << c.distance << " at " << direction;
      EXPECT_EQ(GameState.lives, c.contact ? 4 : 5);
      EXPECT_EQ(GameState.hitFlash, c.contact ? 1.0f : 0.0f);
      // Undone for the next round: a leftover flash would fail the next miss, and a live alien
      // would push the next one into another slot.
      GameState.hitFlash = 0;
      alien.active = 0;
    }
  }
}

// The alien's centre (118.5, 117) is about 4 pixels from the ship's (115, 115), well inside the
// limit. Ramming bursts it into 50 chips but pays no points and raises no score popup.
TEST_F(AliensTest, ContactBurstsTheAlienWithoutScore) {
  GameState.heroX = 100;
  GameState.heroY = 100;
  Alien &alien = PlaceAlien(0, 80, 80);
  AlienContactTest(alien);
  EXPECT_EQ(alien.active, 0);
  EXPECT_EQ(GameState.score, 0);
  int chips = 0;
  for (const Particle &chip : ParticlePool) chips += chip.life > 0;
  EXPECT_EQ(chips, 50);
  int popups = 0;
  for (const ScorePopup &popup : ScorePopupPool) popups += popup.life > 0;
  EXPECT_EQ(popups, 0);
}

// The drifters' centres are about 33.6 pixels from the ship's, inside the 42.65 limit. The first
// explosion is heard before the hit sound; the second and third hits find that sound still
// playing, so it is not started again.
TEST_F(AliensTest, EveryRammerExplodesButTheHitSoundsOnceWhileItRings) {
  GameState.fireOdds = 1000000;
  GameState.heroX = 200;
  GameState.heroY = 200;
  GameState.lives = 5;
  for (int i = 0; i < 3; i++) PlaceAlien(1, 200, 200);
  const std::vector<std::string> played = SoundsPlayedDuring([] { AlienPass(Sprites()); });
  EXPECT_EQ(GameState.lives, 2);
  EXPECT_EQ(played, (std::vector<std::string>{"alienexplo.ogg", "herohit.ogg", "alienexplo.ogg",
                                              "alienexplo.ogg"}));
}

TEST_F(AliensTest, SeveralContactsInOneFrameCostALifeEachDownToZero) {
  GameState.fireOdds = 1000000;
  GameState.heroX = 200;
  GameState.heroY = 200;
  GameState.lives = 2;
  for (int i = 0; i < 4; i++) PlaceAlien(1, 200, 200);  // drifters at rest

  AlienPass(Sprites());
  EXPECT_EQ(GameState.lives, 0);
  EXPECT_EQ(AlienPool[0].active, 0);
  EXPECT_EQ(AlienPool[1].active, 0);
  EXPECT_EQ(AlienPool[2].active, 1) << "spared once the lives are gone";
  EXPECT_EQ(AlienPool[3].active, 1);
  // Drifter sprites, apart from the chips of the two bursts.
  auto driftersDrawn = [] {
    int n = 0;
    // The drifter's sprite is told apart by its source rows, 83 to 161; the comparison adds 0 or
    // 1.
    for (const DrawOp &op : OpsOfKind(kOpXform)) n += op.rect[1] == 83 && op.rect[3] == 161;
    return n;
  };
  EXPECT_EQ(driftersDrawn(), 4) << "the rammers are drawn in their last frame";

  // From now on they move and are drawn but never touch the ship.
  for (int frame = 0; frame < 5; frame++) {
    ClearOps();
    AlienPass(Sprites());
    EXPECT_EQ(GameState.lives, 0);
    EXPECT_EQ(LiveAliens(), 2);
    EXPECT_EQ(driftersDrawn(), 2);
  }
}

// The flash is a second, additive copy of the sprite that grows as it fades: at frame 3 its zoom
// is 1.3 and its alpha 0.7, at frame 9 they are 1.9 and 0.1. The eleventh pass draws just the
// plain sprite.
TEST_F(AliensTest, HitFlashSwellsAndFadesOverTenFrames) {
  GameState.fireOdds = 1000000;
  Alien &alien = PlaceAlien(1, 300, 50);
  alien.hitFlash = 1.0f;
  for (int frame = 0; frame < 10; frame++) {
    ClearOps();
    AlienPass(Sprites());
    const std::vector<DrawOp> draws = OpsOfKind(kOpXform);
    ASSERT_EQ(draws.size(), 2u) << "frame " << frame;
    EXPECT_EQ(draws[0].zoom, 1.0f);
    EXPECT_NEAR(draws[1].zoom, 1.0f + 0.1f * frame, 1e-5) << "frame " << frame;
    EXPECT_NEAR(draws[1].alpha, 1.0f - 0.1f * frame, 1e-5) << "frame " << frame;
    EXPECT_EQ(draws[1].at[0], draws[0].at[0]);
    EXPECT_EQ(draws[1].angle, draws[0].angle);
    EXPECT_EQ(draws[1].blend, kBlendAdd);
  }
  ClearOps();
  AlienPass(Sprites());
  EXPECT_EQ(OpsOfKind(kOpXform).size(), 1u);
}

// Holding U adds one popup of value -4 at (240, 240), while the alien stays alive and the score
// stays 0.
TEST_F(AliensTest, HoldingUShowsOneSmartBombRingAndDestroysNothing) {
  GameState.fireOdds = 1000000;
  PlaceAlien(0, 10, 10);
  Hold({kKeyU});
  AlienPass(Sprites());
  Hold({});
  int rings = 0;
  for (const ScorePopup &popup : ScorePopupPool) {
    if (popup.life <= 0) continue;
    rings++;
    EXPECT_EQ(popup.value, -4);
    EXPECT_EQ(popup.x, 240);
    EXPECT_EQ(popup.y, 240);
  }
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(LiveAliens(), 1);
  EXPECT_EQ(GameState.score, 0);
}
