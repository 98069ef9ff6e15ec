// Aimed alien shots and their hits on the ship.
#include <cmath>
#include <cstring>

#include "aliens/alien_shots.h"
#include "aliens_fixture.h"
#include "base/game_state.h"
#include "base/random.h"
#include "kit/graphics.h"

// Fills the first free slot, so shots placed one after another into an empty pool sit in slots 0,
// 1, 2, which the tests rely on. On a full pool slot 0 is returned as it stands and nothing is
// placed.
static AlienShot &PlaceShot(float x, float y, float vx, float vy) {
  for (AlienShot &shot : AlienShotPool) {
    if (shot.active) continue;
    shot = AlienShot{1, x, y, vx, vy, 0};
    return shot;
  }
  return AlienShotPool[0];
}

// The alien's corner is put 23, half its size, before the wanted centre. The shot leaves from that
// centre at speed 2: from (315, 315) toward (215, 215) both components are -2 / sqrt(2), about
// -1.414.
TEST_F(AliensTest, ShotsAreAimedAtTheShipCentre) {
  GameState.heroX = 200;
  GameState.heroY = 200;  // centre (215, 215)
  struct Case {
    float centreX, centreY;  // of a 46 by 46 alien
    float vx, vy;
  };
  const Case cases[] = {
      {215, 100, 0, 2},   // straight above
      {315, 215, -2, 0},  // to the right
      {115, 215, 2, 0},   // to the left
      {215, 300, 0, -2},  // below
      {315, 315, -std::sqrt(2.0f), -std::sqrt(2.0f)},
  };
  for (const Case &c : cases) {
    std::memset(AlienShotPool, 0, sizeof AlienShotPool);
    Alien &alien = PlaceAlien(6, c.centreX - 23, c.centreY - 23);
    const uint32_t state = RandomState();
    AlienFire(alien);
    const AlienShot &shot = AlienShotPool[0];
    ASSERT_EQ(shot.active, 1);
    EXPECT_NEAR(shot.vx, c.vx, 0.01f) << c.centreX << ", " << c.centreY;
    EXPECT_NEAR(shot.vy, c.vy, 0.01f) << c.centreX << ", " << c.centreY;
    // The components may be off by 0.01, but the speed must be 2 almost exactly.
    EXPECT_NEAR(std::hypot(shot.vx, shot.vy), 2.0f, 1e-5f);
    EXPECT_EQ(shot.x, c.centreX);
    EXPECT_EQ(shot.y, c.centreY);
    EXPECT_EQ(shot.look, Draws(state).Next() % 3);
    alien.active = 0;
  }
}

// The two refusals are checked differently: without lives no shot appears, and with a full pool
// the generator's state must be unchanged, since a wasted draw would shift the random numbers that
// follow.
TEST_F(AliensTest, NoShotWithoutLivesOrFreeSlot) {
  Alien &alien = PlaceAlien(6, 100, 100);
  GameState.lives = 0;
  AlienFire(alien);
  EXPECT_EQ(LiveAlienShots(), 0);

  GameState.lives = 3;
  for (int i = 0; i < kAlienShotPoolSize; i++) PlaceShot(0, 0, 0, 0);
  const uint32_t state = RandomState();
  AlienFire(alien);
  EXPECT_EQ(RandomState(), state) << "a full pool draws no look";
}

// Touching edges count, and a shot's box is 11 wide and high: 99 + 11 = 110 meets the ship's left
// edge. The hit is tested before the move: a shot at y 96.99 would reach the box after moving 2
// down, yet it counts as a miss.
TEST_F(AliensTest, ShotBoxTouchingTheShipBoxIsAHit) {
  GameState.heroX = 100;
  GameState.heroY = 100;  // hit box (110, 108)-(125, 123)
  struct Case {
    float x, y;
    bool hit;
  };
  const Case cases[] = {
      {125, 115, true},                        // left edge on the box's right edge
      {125.01f, 115, false}, {99, 115, true},  // right edge (x + 11) on the box's left edge
      {98.99f, 115, false},  {115, 97, true},  // bottom edge on the box's top edge
      {115, 96.99f, false},  {115, 123, true}, {115, 123.01f, false},
  };
  for (const Case &c : cases) {
    std::memset(AlienShotPool, 0, sizeof AlienShotPool);
    // A hit moves the ship and costs a life, so both are restored before the next case.
    GameState.heroX = 100;
    GameState.heroY = 100;
    GameState.lives = 5;
    GameState.hitFlash = 0;
    PlaceShot(c.x, c.y, 0, 2);
    AlienShotsUpdate(Sprites());
    EXPECT_EQ(GameState.lives, c.hit ? 4 : 5) << c.x << ", " << c.y;
    EXPECT_EQ(AlienShotPool[0].active, c.hit ? 0 : 1);
    EXPECT_EQ(GameState.hitFlash, c.hit ? 1.0f : 0.0f);
    EXPECT_EQ(GameState.heroY, c.hit ? 104.0f : 100.0f) << "pushed 4 pixels along the shot";
    if (!c.hit) {
      EXPECT_EQ(AlienShotPool[0].y, c.y + 2);
    }
  }
}

TEST_F(AliensTest, EachShotFiredIsHeardButTwoHitsSoundOnce) {
  GameState.heroX = 100;
  GameState.heroY = 100;
  GameState.lives = 5;
  PlaceShot(115, 110, 0, 0);
  PlaceShot(116, 110, 0, 0);
  Alien &far = PlaceAlien(6, 400, 400);
  const std::vector<std::string> played = SoundsPlayedDuring([&far] {
    AlienFire(far);
    AlienShotsUpdate(Sprites());
    // The count is read once at the start, so the loop adds just the shots missing from a full
    // pool.
    for (int i = LiveAlienShots(); i < kAlienShotPoolSize; i++) PlaceShot(0, 0, 0, 0);
    AlienFire(far);  // no free slot: no shot and no sound
  });
  EXPECT_EQ(GameState.lives, 3);
  EXPECT_EQ(played, (std::vector<std::string>{"shotennemy1.ogg", "herohit.ogg"}));
}

// Shots are handled in slot order and a push takes effect at once. After the first hit moves the
// box to 114..129, the shot at 127 meets it, while the one at 99 ends at 110 and falls short. The
// second shot has no velocity, so the ship stays at 104.
TEST_F(AliensTest, SecondHitIsTestedAgainstThePushedShip) {
  GameState.heroX = 100;
  GameState.heroY = 100;  // box x 110..125, pushed to 114..129
  GameState.lives = 5;
  PlaceShot(115, 110, 2, 0);  // hits and pushes +4 in x
  PlaceShot(127, 110, 0, 0);  // misses the old box, meets the pushed one
  PlaceShot(99, 110, 0, 0);   // touched the old box only
  AlienShotsUpdate(Sprites());
  EXPECT_EQ(GameState.lives, 3);
  EXPECT_EQ(GameState.heroX, 104.0f);
  EXPECT_EQ(AlienShotPool[0].active, 0);
  EXPECT_EQ(AlienShotPool[1].active, 0);
  EXPECT_EQ(AlienShotPool[2].active, 1);
  const std::vector<DrawOp> drawn = OpsOfKind(kOpAlpha);
  ASSERT_EQ(drawn.size(), 1u) << "a shot that hits is not drawn";
  EXPECT_EQ(drawn[0].at[0], 99);
}

// The first shot takes the last life. The second overlaps the ship as well, but flies on at 1
// pixel a frame: 110, 111, 112.
TEST_F(AliensTest, LastLifeStopsHitsButShotsFlyOn) {
  GameState.heroX = 100;
  GameState.heroY = 100;
  GameState.lives = 1;
  PlaceShot(115, 110, 0, 1);
  PlaceShot(116, 110, 0, 1);
  AlienShotsUpdate(Sprites());
  EXPECT_EQ(GameState.lives, 0);
  EXPECT_EQ(AlienShotPool[0].active, 0);
  EXPECT_EQ(AlienShotPool[1].active, 1) << "passes through the lost ship";
  EXPECT_EQ(AlienShotPool[1].y, 111);
  ClearOps();
  AlienShotsUpdate(Sprites());
  EXPECT_EQ(AlienShotPool[1].y, 112);
  EXPECT_EQ(OpsOfKind(kOpAlpha).size(), 1u);
  EXPECT_EQ(GameState.lives, 0);
}

// The limits -10 and 480 are inclusive and tested after the move, and a shot just freed is still
// drawn. A shot at 478 reaches 480 and stays, the second update takes it to 482 and frees it, and
// the third draws nothing.
TEST_F(AliensTest, ShotsLeaveAtTheBordersAfterOneLastDraw) {
  GameState.heroX = 200;
  GameState.heroY = 200;
  struct Case {
    float x, y, vx, vy;
    bool staysAfterFirst;
  };
  const Case cases[] = {
      {478, 50, 2, 0, true},  // reaches 480 exactly: stays
      {-8, 50, -2, 0, true},  // reaches -10 exactly
      {50, 478, 0, 2, true},  {50, -8, 0, -2, true},
      {479, 50, 2, 0, false},  // 481: freed, still drawn
      {-9, 50, -2, 0, false},
  };
  for (const Case &c : cases) {
    std::memset(AlienShotPool, 0, sizeof AlienShotPool);
    ClearOps();
    PlaceShot(c.x, c.y, c.vx, c.vy);
    AlienShotsUpdate(Sprites());
    EXPECT_EQ(AlienShotPool[0].active == 1, c.staysAfterFirst) << c.x << ", " << c.y;
    EXPECT_EQ(OpsOfKind(kOpAlpha).size(), 1u);
    if (c.staysAfterFirst) {
      ClearOps();
      AlienShotsUpdate(Sprites());
      EXPECT_EQ(AlienShotPool[0].active, 0);
      EXPECT_EQ(OpsOfKind(kOpAlpha).size(), 1u);
    }
    ClearOps();
    AlienShotsUpdate(Sprites());
    EXPECT_TRUE(OpsOfKind(kOpAlpha).empty());
  }
}

TEST_F(AliensTest, ShotsAreDrawnAdditivelyWithTheirLook) {
  GameState.heroX = 0;
  GameState.heroY = 0;
  const float lookY[3] = {269, 289, 309};
  for (int look = 0; look < 3; look++) {
    AlienShot &shot = PlaceShot(100.7f + look * 20, 300.2f, 0.5f, 0.5f);
    shot.look = look;
  }
  AlienShotsUpdate(Sprites());
  const std::vector<DrawOp> drawn = OpsOfKind(kOpAlpha);
  ASSERT_EQ(drawn.size(), 3u);
  for (int look = 0; look < 3; look++) {
    EXPECT_EQ(drawn[look].blend, kBlendAdd);
    EXPECT_EQ(drawn[look].rect[0], 315);
    EXPECT_EQ(drawn[look].rect[1], lookY[look]);
    EXPECT_EQ(drawn[look].rect[2], 327);
    EXPECT_EQ(drawn[look].rect[3], lookY[look] + 12);
    // 100.7 + 0.5 = 101.2 is drawn at 101, and 300.2 + 0.5 = 300.7 at 300, where rounding would
    // give 301.
    EXPECT_EQ(drawn[look].at[0], 101 + look * 20) << "cut toward zero after the move";
    EXPECT_EQ(drawn[look].at[1], 300);
  }
  EXPECT_TRUE(Sprites()->alphaBlend);
}
