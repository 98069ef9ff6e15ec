// Hero shots against aliens and shells, kills, shell awards and the smart bomb.
#include <cmath>

#include "aliens/smart_bomb.h"
#include "base/game_state.h"
#include "base/random.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "effects_fixture.h"
#include "game/bonus.h"
#include "game/hero_shots.h"
#include "game/shot_hits.h"

// A 40-pixel alien at (100, 100): centre (120, 120), hit radius exactly 18.
TEST_F(EffectsTest, HitCircleIsClosed) {
  // Offsets of the shot from the centre. On the diagonal, 13 and 13 lie about 18.38 away and miss,
  // while 12.7 and 12.7 lie about 17.96 away and hit.
  struct Case {
    float dx, dy;
    bool hit;
  } cases[] = {
      {18, 0, true},      {0, -18, true},     {-18, 0, true},  {0, 18, true},
      {18.01f, 0, false}, {0, 18.01f, false}, {13, 13, false}, {12.7f, 12.7f, true},
  };
  for (const Case &c : cases) {
    SetUp();
    Alien &alien = PlaceAlien(100, 100, 40, 5, 10);
    // The cases on the rim prove something only if the radius is exactly 18, so this is checked
    // before the shot is fired.
    ASSERT_EQ(alien.hitRadius, 18.0);
    HeroShot &shot = PlaceShot(120 + c.dx, 120 + c.dy);
    HeroShotsHitAliens();
    EXPECT_EQ(shot.active == 0, c.hit) << c.dx << ", " << c.dy;
    EXPECT_EQ(alien.energy, c.hit ? 4.0f : 5.0f) << c.dx << ", " << c.dy;
    EXPECT_EQ(alien.hitFlash, c.hit ? 1.0f : 0.0f) << c.dx << ", " << c.dy;
  }
}

// The shot lies about 1.4 pixels from the first centre and 3.2 from the second, so both aliens
// lose 1 energy. Survivors do not end the scan, although the shot is already spent. A wound brings
// no score, chips or popup.
TEST_F(EffectsTest, OneShotWoundsEveryOverlappingSurvivor) {
  Alien &first = PlaceAlien(100, 100, 40, 3, 10);
  Alien &second = PlaceAlien(102, 98, 40, 2.5f, 10);
  Alien &beside = PlaceAlien(300, 300, 40, 3, 10);
  HeroShot &shot = PlaceShot(121, 121);
  HeroShotsHitAliens();
  EXPECT_EQ(shot.active, 0);
  EXPECT_EQ(first.energy, 2.0f);
  EXPECT_EQ(second.energy, 1.5f);
  EXPECT_EQ(first.hitFlash, 1.0f);
  EXPECT_EQ(second.hitFlash, 1.0f);
  EXPECT_EQ(beside.energy, 3.0f);
  EXPECT_EQ(GameState.score, 0);
  EXPECT_EQ(LiveParticles(), 0);
  EXPECT_EQ(LivePopups(), 0);
}

// Both aliens lie under the shot, but a kill ends its scan, so the one in the later slot keeps its
// energy and shows no flash. The kill scores 30, throws 20 chips and leaves one popup at the
// centre; 30 is below the first threshold of 100, so no shell falls.
TEST_F(EffectsTest, AKillStopsTheShotBeforeTheNextAlien) {
  Alien &first = PlaceAlien(100, 100, 40, 1, 30);  // energy 1, power 1: 0 is spent
  Alien &second = PlaceAlien(100, 100, 40, 3, 70);
  HeroShot &shot = PlaceShot(120, 120);
  HeroShotsHitAliens();
  EXPECT_EQ(shot.active, 0);
  EXPECT_EQ(first.active, 0);
  EXPECT_EQ(second.active, 1);
  EXPECT_EQ(second.energy, 3.0f);
  EXPECT_EQ(second.hitFlash, 0.0f);
  EXPECT_EQ(GameState.score, 30);
  EXPECT_EQ(LiveParticles(), 20);
  ASSERT_EQ(LivePopups(), 1);
  EXPECT_EQ(ScorePopupPool[0].value, 30);
  EXPECT_EQ(ScorePopupPool[0].x, 120.0f);
  EXPECT_EQ(ScorePopupPool[0].y, 120.0f);
  EXPECT_EQ(LiveShells(), 0);
}

TEST_F(EffectsTest, ShotPowerAboveEnergyKillsAndFractionalPowerWounds) {
  // The first shot leaves 3 - 2.5 = 0.5 energy, which is still alive. The second takes it below
  // zero.
  GameState.shotPower = 2.5f;
  Alien &tough = PlaceAlien(100, 100, 40, 3, 10);
  PlaceShot(120, 120);
  HeroShotsHitAliens();
  EXPECT_EQ(tough.active, 1);
  EXPECT_EQ(tough.energy, 0.5f);
  PlaceShot(120, 120);
  HeroShotsHitAliens();
  EXPECT_EQ(tough.active, 0);
  EXPECT_EQ(GameState.score, 10);
}

// The shot at (120, 120) is inside the shell's box and also on the alien's centre. Shells are
// tested first and use up the shot, so an alien that one hit would kill stays unharmed.
TEST_F(EffectsTest, AShellStopsTheShotBeforeTheAliens) {
  Alien &alien = PlaceAlien(100, 100, 40, 1, 10);
  BonusPool[0] = Bonus{1, 110, 110, kBonusLife, 0, 0};
  HeroShot &shot = PlaceShot(120, 120);
  HeroShotsHitAliens();
  EXPECT_EQ(shot.active, 0);
  EXPECT_EQ(alien.active, 1);
  EXPECT_EQ(alien.energy, 1.0f);
  EXPECT_EQ(BonusPool[0].kind, kBonusSmartBomb);
  EXPECT_EQ(BonusPool[0].flash, 1.0f);
}

TEST_F(EffectsTest, ArrivingAliensCanBeNeitherShotNorBombed) {
  Alien &arriving = PlaceAlien(100, 100, 40, 1, 10);
  // Anything short of a full arrival of 1 protects the alien, even with the shot on its centre;
  // the shot flies on unspent.
  arriving.arrivalProgress = 0.73f;
  Alien &arrived = PlaceAlien(300, 300, 40, 99, 25);
  HeroShot &shot = PlaceShot(120, 120);
  HeroShotsHitAliens();
  EXPECT_EQ(shot.active, 1);
  EXPECT_EQ(arriving.energy, 1.0f);

  AliensDestroyAll();
  EXPECT_EQ(arriving.active, 1);
  EXPECT_EQ(arrived.active, 0);  // energy is not looked at
  EXPECT_EQ(GameState.score, 25);
  EXPECT_EQ(LiveParticles(), 20);
  ASSERT_EQ(LivePopups(), 1);
  EXPECT_EQ(ScorePopupPool[0].value, 25);
  EXPECT_EQ(ScorePopupPool[0].x, 320.0f);
}

TEST_F(EffectsTest, InactiveShotsAreNotTested) {
  Alien &alien = PlaceAlien(100, 100, 40, 1, 10);
  HeroShot &shot = PlaceShot(120, 120);
  shot.active = 0;
  HeroShotsHitAliens();
  EXPECT_EQ(alien.active, 1);
}

// Kills of 60-point aliens from a score of 0: shells fall when the score
// first exceeds 100, 150, 250, 400, 600 ...
TEST_F(EffectsTest, ShellsFallAtGrowingThresholds) {
  // The threshold starts at 100 and the step at 50; each award adds the step to the threshold and
  // then makes the step 50 larger. The jump to 1251 passes both 400 and 600 but makes a single
  // award, moving the threshold to 600, so the next two kills drop a shell each.
  struct Kill {
    int points;
    int score;      // after the kill
    bool shell;     // this kill drops a shell
    int nextShell;  // nextShellScore after it
  } kills[] = {
      {60, 60, false, 100}, {40, 100, false, 100},  // equal is not above
      {1, 101, true, 150},  {49, 150, false, 150},   {1, 151, true, 250}, {99, 250, false, 250},
      {1, 251, true, 400},  {1000, 1251, true, 600},  // several thresholds, one shell
      {1, 1252, true, 850}, {1, 1253, true, 1150},
  };
  int shells = 0;
  for (const Kill &k : kills) {
    PlaceAlien(200, 150, 40, 1, k.points);
    PlaceShot(220, 170);
    HeroShotsHitAliens();
    shells += k.shell;
    EXPECT_EQ(GameState.score, k.score);
    EXPECT_EQ(GameState.nextShellScore, k.nextShell) << "score " << k.score;
    // This must stop the test on a mismatch, because the count is used below as an index into the
    // pool.
    ASSERT_EQ(LiveShells(), shells) << "score " << k.score;
    if (k.shell) {
      // Dropped at the dead alien's centre less 8; then moved out of the way
      // of the next shot.
      Bonus &dropped = BonusPool[shells - 1];
      // The centre is (220, 170), so the corner falls at (212, 162). Left there, the shell would
      // cover the spot where the next shot is placed and use it up.
      EXPECT_EQ(dropped.x, 212);
      EXPECT_EQ(dropped.y, 162);
      dropped.x = 0;
      dropped.y = 400;
    }
  }
}

// Less 8, the centre gives (109.2, 59.4), cut to (109, 59). The five points lift the score from
// 100 to 105, just enough for an award.
TEST_F(EffectsTest, ShellDropTruncatesTheCorner) {
  GameState.score = 100;
  PlaceAlien(100.7f, 50.9f, 33, 1, 5);  // centre (117.2, 67.4)
  PlaceShot(117, 67);
  HeroShotsHitAliens();
  ASSERT_EQ(LiveShells(), 1);
  EXPECT_EQ(BonusPool[0].x, 109);
  EXPECT_EQ(BonusPool[0].y, 59);
  EXPECT_EQ(BonusPool[0].pulse, 0.0f);
  EXPECT_EQ(BonusPool[0].flash, 0.0f);
}

// The score of 500 is above several thresholds, yet both the threshold and its step stay at their
// starting values: bombed aliens skip the award altogether. The chips and popups are those of
// ordinary kills, 20 and one per alien.
TEST_F(EffectsTest, TheSmartBombDropsNoShells) {
  for (int i = 0; i < 5; ++i) PlaceAlien(50.0f * i, 50, 40, 3, 100);
  AliensDestroyAll();
  EXPECT_EQ(GameState.score, 500);
  EXPECT_EQ(GameState.nextShellScore, 100);
  EXPECT_EQ(GameState.shellScoreStep, 50);
  EXPECT_EQ(LiveShells(), 0);
  EXPECT_EQ(LiveParticles(), 100);
  EXPECT_EQ(LivePopups(), 5);
}

TEST_F(EffectsTest, AFullShellPoolTakesNoMoreButThresholdsMoveOn) {
  for (Bonus &shell : BonusPool) shell = Bonus{1, 0, 0, kBonusPower, 0, 0};
  GameState.score = 100;
  // Kept so that the second kill below can start from the same generator state.
  uint32_t before = RandomState();
  PlaceAlien(300, 300, 40, 1, 10);
  PlaceShot(320, 320);
  HeroShotsHitAliens();
  uint32_t afterFull = RandomState();
  EXPECT_EQ(LiveShells(), 50);
  for (const Bonus &shell : BonusPool) EXPECT_EQ(shell.x, 0);
  // The score of 110 passes 100, so the threshold and the step move on even though no shell could
  // be placed.
  EXPECT_EQ(GameState.nextShellScore, 150);
  EXPECT_EQ(GameState.shellScoreStep, 100);

  // The award found no slot and drew no kind: the generator stands where a
  // kill without an award leaves it (the chips' draws alone).
  SetUp();
  for (Bonus &shell : BonusPool) shell = Bonus{1, 0, 0, kBonusPower, 0, 0};
  SeedRandom(before);
  PlaceAlien(300, 300, 40, 1, 10);  // score stays below 100: no award at all
  PlaceShot(320, 320);
  HeroShotsHitAliens();
  EXPECT_EQ(RandomState(), afterFull);
}
