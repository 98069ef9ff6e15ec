// Keeping a replay when a game ends: the file encoded and written beside the
// profile, as the menu does it after the high-score check (the last game and
// its table row, the row pushed out removed). The menu's next frame waits
// for it, so it must stay well inside the 14 ms of a frame. The game is a
// ten-minute one (42 840 frames) with a key pressed or released every 8
// frames, denser than the soak bot's play; its file size is a counter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/game_state.h"
#include "base/profile.h"
#include "base/run_state.h"
#include "game/replay_file.h"
#include "shell/replay_folder.h"

static void BM_KeepTenMinuteReplay(benchmark::State &state) {
  char folder[] = "/tmp/quilbara-bench-replay-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("HOME", folder, 1);
  unsetenv("XDG_CONFIG_HOME");
  profile = kBuiltInProfile;
  RunReset();

  auto replay = std::make_unique<GameReplay>();
  std::memset(replay.get(), 0, sizeof *replay);
  ReplayInputWriter writer;
  ReplayInputBegin(&writer, replay.get(), 1u << 4);  // fire held
  uint16_t bits = 1u << 4;
  const int kFrames = 42840;
  for (int frame = 1; frame <= kFrames; frame++) {
    if (frame % 8 == 0) bits ^= uint16_t(1u << (frame / 8 % 4));  // the arrows in turn
    ReplayInputAdd(&writer, replay.get(), bits);
  }
  ReplayInputFinish(&writer, replay.get());
  replay->frames = kFrames;
  replay->score = 9000;
  replay->wave = 12;
  replay->end = kReplayGameOver;
  // As a game that entered row 1.
  GameState.score = replay->score;
  GameState.wave = replay->wave;
  HighScoreInsert();
  replay->tableRow = RunState.lastInsertedRow;

  uint8_t bytes[kReplayMaxBytes];
  const size_t size = ReplayEncode(*replay, bytes, sizeof bytes);
  for (auto _ : state) {
    if (!ReplaysKeep(*replay)) state.SkipWithError("not kept");
  }
  state.counters["file_bytes"] = double(size);
  state.counters["frames"] = kFrames;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KeepTenMinuteReplay)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
