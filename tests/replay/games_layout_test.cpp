// The whole program installed as Debian's games are, started from its own
// place: it finds its pictures and sounds in PREFIX/share/games/quilbara.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/replay.h"
#include "support/test_support.h"
#include "support/trace_query.h"

namespace fs = std::filesystem;

TEST(GamesLayout, TheProgramInGamesPlaysWithTheSharedData) {
  for (const bool shared : {true, false}) {
    const fs::path prefix = MakeTempFolder();
    fs::create_directories(prefix / "games");
    fs::create_directories(prefix / "share/games/quilbara");
    fs::copy_file(BuildPath("quilbara-replay"), prefix / "games/quilbara-replay");
    if (shared)
      fs::copy(BuildPath("data"), prefix / "share/games/quilbara/data",
               fs::copy_options::recursive);

    ReplayOptions options;
    options.program = (prefix / "games/quilbara-replay").string();
    options.frames = 200;
    ReplayRun run = RunReplay("25 tap Enter\n150 close\n", options);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // The trace names a frame "game" only while the sprites picture is loaded.
    if (shared) {
      EXPECT_GE(FirstFrameOn(run, "game"), 0) << "no game frame: the shared data was not found";
    } else {
      EXPECT_EQ(FirstFrameOn(run, "game"), -1) << "a game frame with no data anywhere";
    }
    fs::remove_all(prefix);
  }
}
