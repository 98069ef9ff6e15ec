// The whole program under a seeded bot for a long run: every frame the
// records and pools stay sound (see soak_bot.cpp), and a second run with the
// same seed ends in exactly the same state.
#include <gtest/gtest.h>

#include <cstdio>

#include "soak/soak_bot.h"

namespace {

constexpr uint32_t kSeed = 20240611;

void Print(const SoakResult &r) {
  std::printf(
      "soak: %d frames, %d games (%d to game over), %d pauses, %d shells collected, best "
      "score %d, wave %d\n  most live at once: %d aliens, %d alien shots, %d hero shots, %d "
      "shells, %d "
      "particles, %d popups, %d trail puffs; hash %016llx\n",
      r.framesRun, r.games, r.gameOvers, r.pauses, r.shellsCollected, r.bestScore, r.bestWave,
      r.maxAliens, r.maxAlienShots, r.maxHeroShots, r.maxBonuses, r.maxParticles, r.maxPopups,
      r.maxTrail, static_cast<unsigned long long>(r.finalHash));
}

}  // namespace

TEST(Soak, LongRunKeepsEveryRecordSoundAndRepeatsExactly) {
  SoakOptions options;
  options.seed = kSeed;
  options.frames = SoakFrames(200000);

  const SoakResult first = RunSoak(options);
  Print(first);
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.failure, "");
  EXPECT_GE(first.framesRun, options.frames);

  // The bot did what a soak needs: many games, each one played to its end,
  // pauses, pickups, and busy pools.
  EXPECT_GE(first.games, 2);
  EXPECT_GE(first.gameOvers, first.games - 1);
  EXPECT_GT(first.pauses, 0);
  EXPECT_GT(first.shellsCollected, 0);
  EXPECT_GT(first.bestScore, 0);
  EXPECT_GT(first.maxParticles, 0);
  EXPECT_GT(first.maxAlienShots, 0);

  const SoakResult second = RunSoak(options);
  EXPECT_EQ(second.failure, "");
  EXPECT_EQ(second.framesRun, first.framesRun);
  EXPECT_EQ(second.games, first.games);
  EXPECT_EQ(second.bestScore, first.bestScore);
  EXPECT_EQ(second.finalHash, first.finalHash) << "the same seed ended in another state";
}
