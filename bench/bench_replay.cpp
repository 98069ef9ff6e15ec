// Recording, reading and keeping a replay. Recording: the key coder's cost
// at each input point of a game, which every frame pays. Reading: the file
// checked as the watch checks it before it starts. Keeping, when a game ends:
// the file encoded and written beside the profile, as the menu does it
// after the high-score check (the last game and its table row, the row
// pushed out removed). The menu's next frame waits for it, so it must stay
// well inside the 14 ms of a frame. The game is a ten-minute one (42 840
// frames) of noisy play: an arrow flipped every fifth frame on average, at
// random, and the fire key changed every 35: about 16 key changes a second,
// with none of the patterns a player's or the soak bot's hands have, so the
// coder learns little. The file size is a counter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/profile.h"
#include "base/run_state.h"
#include "game/replay_file.h"
#include "shell/replay_folder.h"

namespace {

constexpr int kFrames = 42840;

// The keys of each frame of the ten-minute game, from a fixed generator.
std::vector<uint16_t> NoisyGame() {
  std::vector<uint16_t> points(kFrames + 1);
  uint32_t state = 1;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  uint16_t bits = 1u << 4;  // fire held
  for (uint16_t &point : points) {
    if (next() % 5 == 0) bits ^= uint16_t(1u << (next() % 4));
    if (next() % 35 == 0) bits = uint16_t((bits & 15) | 1u << (4 + next() % 3));
    point = bits;
  }
  return points;
}

void Record(const std::vector<uint16_t> &points, ReplayInputWriter *writer, GameReplay *replay) {
  ReplayInputBegin(writer, replay, points[0]);
  for (size_t p = 1; p < points.size(); p++) ReplayInputAdd(writer, replay, points[p]);
  ReplayInputFinish(writer, replay);
}

}  // namespace

static void BM_RecordTenMinuteGame(benchmark::State &state) {
  const std::vector<uint16_t> points = NoisyGame();
  auto replay = std::make_unique<GameReplay>();
  auto writer = std::make_unique<ReplayInputWriter>();
  for (auto _ : state) {
    Record(points, writer.get(), replay.get());
    benchmark::DoNotOptimize(replay->inputBytes);
  }
  // Per input point, as a frame pays it.
  state.counters["ns_per_point"] =
      benchmark::Counter(double(points.size()) * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["key_bytes"] = double(replay->inputBytes);
}
BENCHMARK(BM_RecordTenMinuteGame)->Unit(benchmark::kMillisecond);

// Reading the file back as the watch does before it starts: every check,
// the key stream decoded and written again to compare.
static void BM_ReadTenMinuteReplay(benchmark::State &state) {
  auto replay = std::make_unique<GameReplay>();
  std::memset(replay.get(), 0, sizeof *replay);
  auto writer = std::make_unique<ReplayInputWriter>();
  Record(NoisyGame(), writer.get(), replay.get());
  replay->frames = kFrames;
  replay->wave = 12;
  replay->tableRow = -1;
  static uint8_t bytes[kReplayMaxBytes];
  const size_t size = ReplayEncode(*replay, bytes, sizeof bytes);
  auto back = std::make_unique<GameReplay>();
  for (auto _ : state) {
    const char *error = nullptr;
    if (!ReplayDecode(bytes, size, back.get(), &error)) state.SkipWithError(error);
  }
}
BENCHMARK(BM_ReadTenMinuteReplay)->Unit(benchmark::kMillisecond);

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
  Record(NoisyGame(), &writer, replay.get());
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
