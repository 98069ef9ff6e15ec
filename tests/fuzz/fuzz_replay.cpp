// libFuzzer target: the replay reader on arbitrary bytes, as they come and
// with their checksum made to match (so the mutations reach the sections and
// the key stream behind it). A file it takes reads point by point to its
// last point, and writes and reads back as the same replay; nothing it is
// given crashes it or makes it run on.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/replay_file.h"

namespace {

void Check(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_replay: %s\n", what);
  std::abort();
}

GameReplay first, second;
uint8_t encoded[kReplayMaxBytes];
uint8_t resealed[kReplayMaxBytes];

void Read(const uint8_t *data, size_t size) {
  const char *error = nullptr;
  if (!ReplayDecode(data, size, &first, &error)) {
    Check(error && error[0], "refused without a reason");
    return;
  }
  Check(!error, "taken with a reason");

  // Every point the file claims is there, and none after.
  ReplayInputReader reader;
  ReplayInputRewind(&reader, first);
  uint16_t bits;
  const uint32_t walk = first.points < 100000 ? first.points : 100000;
  for (uint32_t p = 0; p < walk; p++)
    Check(ReplayInputNext(&reader, first.points, &bits), "a point is missing");
  if (walk == first.points)
    Check(!ReplayInputNext(&reader, first.points, &bits), "a point after the last");

  const size_t again = ReplayEncode(first, encoded, sizeof encoded);
  Check(again > 0, "a replay read cannot be written");
  Check(ReplayDecode(encoded, again, &second, &error), "what was written is refused");
  Check(second.score == first.score && second.wave == first.wave && second.frames == first.frames &&
            second.end == first.end && second.cut == first.cut &&
            second.tableRow == first.tableRow && second.points == first.points &&
            second.inputBytes == first.inputBytes &&
            std::memcmp(second.input, first.input, first.inputBytes) == 0 &&
            std::memcmp(&second.start, &first.start, sizeof first.start) == 0,
        "written and read back as another replay");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Read(data, size);
  if (size >= 12 && size <= sizeof resealed) {
    std::memcpy(resealed, data, size);
    const uint32_t crc = ReplayChecksum(resealed, size - 12);
    for (int b = 0; b < 4; b++) resealed[size - 4 + b] = uint8_t(crc >> (8 * b));
    Read(resealed, size);
  }
  return 0;
}
