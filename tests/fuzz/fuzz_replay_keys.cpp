// libFuzzer target: the key stream's rules. The input is a count of points
// and a list of steps (the bits that flip, 0 for the end mark, and the gap),
// written into a replay as given, rules or not. The reader takes the file
// exactly when the steps are a stream the game could record, and then reads
// back at every change the bits the steps hold.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/replay_file.h"

namespace {

void Check(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_replay_keys: %s\n", what);
  std::abort();
}

constexpr size_t kMostSteps = 4000;
constexpr uint16_t kQuit = 1u << kReplayQuitBit;

struct Step {
  uint16_t flip;
  uint32_t gap;
  uint32_t point;  // where it lands
  uint16_t bits;   // the bits from there on
};

GameReplay written, read;
ReplayInputWriter writer;
uint8_t file[kReplayMaxBytes];
Step steps[kMostSteps];

uint32_t Take(const uint8_t *&at, const uint8_t *end, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes && at < end; i++) v |= uint32_t(*at++) << (8 * i);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const uint8_t *at = data, *end = data + size;
  // Mostly short games, now and then one near the most points.
  uint32_t points = Take(at, end, 2);
  if (points & 0x8000) points = kReplayMaxPoints - (points & 0x7FFF);
  if (points == 0) points = 1;

  // The rules, from the steps alone.
  size_t count = 0;
  bool valid = true, ended = false;
  uint64_t point = 0;
  uint16_t bits = 0;
  while (at < end && count < kMostSteps) {
    Step &s = steps[count++];
    s.flip = uint16_t(Take(at, end, 2) & ((1u << (kReplayQuitBit + 1)) - 1));
    // Gaps of every size class, the long ones rarely.
    const uint32_t raw = Take(at, end, 1);
    s.gap = raw < 0xF0 ? raw % 20 : raw < 0xFF ? Take(at, end, 2) : Take(at, end, 4) >> 6;
    if (ended) valid = false;  // a step after the end mark
    if (s.flip && count > 1 && steps[count - 2].flip && s.gap == 0) valid = false;
    point += s.gap;
    if (s.flip == 0) {
      ended = true;
      if (point + 1 != points) valid = false;
    } else {
      if (point >= points) valid = false;
      if ((s.flip & kQuit) && (bits & kQuit)) valid = false;
      bits ^= s.flip;
    }
    s.point = point < 0xFFFFFFFFu ? uint32_t(point) : 0xFFFFFFFFu;
    s.bits = bits;
  }
  if (!ended) valid = false;

  std::memset(&written, 0, sizeof written);
  written.wave = 1;
  written.tableRow = -1;
  ReplayInputBegin(&writer, &written, 0);
  written.points = points;
  for (size_t i = 0; i < count; i++) {
    // A step of a longer stream than the buffer takes is left out of the run.
    if (written.inputBytes + 100 > kReplayInputBytes) return 0;
    ReplayInputWriteStep(&writer, &written, steps[i].flip, steps[i].gap);
  }
  const size_t bytes = ReplayEncode(written, file, sizeof file);
  Check(bytes > 0, "the replay cannot be written");
  const char *error = nullptr;
  const bool taken = ReplayDecode(file, bytes, &read, &error);
  Check(taken == valid, taken ? "a stream against the rules is taken" : "a good stream is refused");
  if (!taken) return 0;

  // The bits at each change, walking the points up to a bound.
  ReplayInputReader reader;
  ReplayInputRewind(&reader, read);
  uint32_t p = 0;
  uint16_t got = 0;
  for (size_t i = 0; i < count; i++) {
    if (steps[i].point > 200000) break;
    while (p <= steps[i].point) {
      Check(ReplayInputNext(&reader, read.points, &got), "a point is missing");
      p++;
    }
    Check(got == steps[i].bits, "the bits read are not those written");
  }
  return 0;
}
