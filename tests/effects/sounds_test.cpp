// What combat sounds like: one frame's events and the clips they play.
#include <functional>
#include <string>
#include <vector>

#include "aliens/smart_bomb.h"
#include "base/game_state.h"
#include "effects_fixture.h"
#include "game/bonus.h"
#include "game/hero_shots.h"
#include "game/shot_hits.h"

// Each row's clips are compared with its expected list as whole vectors, so order and repeats
// count as well as names. In PlaceAlien the fourth number decides between a wound and a kill (5
// survives one shot, 1 does not), and the last is the score the kill pays.
TEST_F(EffectsTest, CombatSounds) {
  struct Case {
    const char *name;
    std::function<void()> frame;
    std::vector<std::string> played;
  };
  const Case cases[] = {
      {"a wound pings",
       [] {
         PlaceAlien(100, 100, 40, 5, 10);
         PlaceShot(120, 120);
         HeroShotsHitAliens();
       },
       {"hitshell.ogg"}},
      {"a kill explodes",
       [] {
         PlaceAlien(100, 100, 40, 1, 10);
         PlaceShot(120, 120);
         HeroShotsHitAliens();
       },
       {"alienexplo.ogg"}},
      // 100 -> 110 drops a shell, 110 -> 160 another while the first still sounds.
      {"two drops in a frame sound once",
       [] {
         GameState.score = 100;
         PlaceAlien(100, 100, 40, 1, 10);
         PlaceAlien(300, 100, 40, 1, 50);
         PlaceShot(120, 120);
         PlaceShot(320, 120);
         HeroShotsHitAliens();
       },
       {"alienexplo.ogg", "bonusappear.ogg", "alienexplo.ogg"}},
      {"each shell a shot turns pings",
       [] {
         // One shot at (110, 110) reaches both shells, which lie five pixels apart, so turning the
         // first must not use it up.
         BonusPool[0] = Bonus{1, 100, 100, kBonusPower, 0, 0};
         BonusPool[1] = Bonus{1, 105, 105, kBonusPower, 0, 0};
         PlaceShot(110, 110);
         HeroShotsHitAliens();
       },
       {"hitshell.ogg", "hitshell.ogg"}},
      {"the smart bomb's kills are silent",
       [] {
         PlaceAlien(100, 100, 40, 1, 10);
         PlaceAlien(300, 100, 40, 1, 10);
         AliensDestroyAll();
       },
       {}},
      {"pickups",
       [] {
         GameState.heroX = 100;
         GameState.heroY = 100;
         // Gives the smart bomb something to destroy: with no alienexplo.ogg in the expected list,
         // its kill must stay silent here too.
         PlaceAlien(300, 300, 40, 1, 10);
         BonusPool[0] = Bonus{1, 100, 100, kBonusPower, 0, 0};
         BonusPool[1] = Bonus{1, 100, 100, kBonusSpeed, 0, 0};
         BonusPool[2] = Bonus{1, 100, 100, kBonusLife, 0, 0};
         BonusPool[3] = Bonus{1, 100, 100, kBonusSmartBomb, 0, 0};
         BonusPickup();
       },
       {"gotbonus.wav", "gotbonus.wav", "gotbonus.wav", "smartbomb.ogg"}},
  };
  for (const Case &c : cases) {
    // gtest calls SetUp once per test, not per row, so without this a row could start with what
    // the one before left behind.
    SetUp();
    EXPECT_EQ(SoundsPlayedDuring(c.frame), c.played) << c.name;
  }
}
