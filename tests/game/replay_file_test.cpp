// The replay file: what is written reads back as it was, and every kind of
// damage or mismatch is refused with its own sentence rather than read as
// another game.
#include "game/replay_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A short game: keys pressed and released over 300 points, a pause-like
// stretch without changes, the close box at the end, and two chips carried
// over from the game before.
std::unique_ptr<GameReplay> SampleReplay(std::vector<uint16_t> *points = nullptr) {
  auto replay = std::make_unique<GameReplay>();
  std::memset(replay.get(), 0, sizeof *replay);
  ReplayStart &s = replay->start;
  s.randomState = 0xDEADBEEF;
  s.fireCooldown = 7;
  s.lifeBonusValue = 150;
  s.heroVelX = -2.0f;
  s.heroVelY = 0.0f;
  s.musicVolume = 80;
  s.musicPlaying = true;
  s.particles[3] = Particle{10.5f, 20.25f, 0.5f, 1.0f, -1.5f, 1, 2, 4, 5};
  s.particles[999] = Particle{400, 1, 0.025f, 0, 0, 7, 8, 10, 11};

  ReplayInputWriter writer;
  std::vector<uint16_t> bits = {0x0101};  // Left and P held at the start
  ReplayInputBegin(&writer, replay.get(), bits[0]);
  for (uint32_t p = 1; p < 300; p++) {
    uint16_t b = uint16_t((p / 7 % 3 == 0 ? 1u : 0u) << 4 | (p / 13 % 2) << 1 | (p % 50 == 0));
    if (p > 120 && p < 200) b = bits.back();  // a stretch without changes
    if (p == 299) b |= 1u << kReplayQuitBit;
    ReplayInputAdd(&writer, replay.get(), b);
    bits.push_back(b & 0x7FF);
  }
  ReplayInputFinish(&writer, replay.get());
  replay->score = 1234;
  replay->wave = 3;
  replay->frames = 290;
  replay->end = kReplayClosed;
  replay->tableRow = -1;
  if (points) *points = bits;
  return replay;
}

Bytes Encode(const GameReplay &replay) {
  Bytes bytes(kReplayMaxBytes);
  bytes.resize(ReplayEncode(replay, bytes.data(), bytes.size()));
  return bytes;
}

// The decoder's sentence for these bytes, or "" when it takes them.
std::string Refusal(const Bytes &bytes) {
  auto into = std::make_unique<GameReplay>();
  const char *error = nullptr;
  if (ReplayDecode(bytes.data(), bytes.size(), into.get(), &error)) return "";
  return error ? error : "(refused without a sentence)";
}

// A forged file: changed on purpose, then given a checksum that matches, so
// only the reader's own checks stand in the way.
void Reseal(Bytes *bytes) {
  const uint32_t crc = ReplayChecksum(bytes->data(), bytes->size() - 12);
  for (int b = 0; b < 4; b++) (*bytes)[bytes->size() - 4 + b] = uint8_t(crc >> (8 * b));
}

size_t SectionAt(const Bytes &bytes, const char *tag) {
  for (size_t i = 8; i + 4 <= bytes.size(); i++) {
    if (std::memcmp(&bytes[i], tag, 4) == 0) return i;
  }
  ADD_FAILURE() << "no section " << tag;
  return 0;
}

void PutU32(Bytes *bytes, size_t at, uint32_t v) {
  for (int b = 0; b < 4; b++) (*bytes)[at + b] = uint8_t(v >> (8 * b));
}

}  // namespace

TEST(ReplayFile, ReadsBackWhatWasWritten) {
  std::vector<uint16_t> points;
  const auto replay = SampleReplay(&points);
  const Bytes bytes = Encode(*replay);
  ASSERT_GT(bytes.size(), 0u);

  auto back = std::make_unique<GameReplay>();
  const char *error = nullptr;
  ASSERT_TRUE(ReplayDecode(bytes.data(), bytes.size(), back.get(), &error)) << error;
  EXPECT_EQ(back->score, 1234);
  EXPECT_EQ(back->wave, 3);
  EXPECT_EQ(back->frames, 290);
  EXPECT_EQ(back->end, kReplayClosed);
  EXPECT_EQ(back->tableRow, -1);
  EXPECT_FALSE(back->cut);
  EXPECT_EQ(back->points, 300u);
  EXPECT_EQ(back->start.randomState, 0xDEADBEEFu);
  EXPECT_EQ(back->start.fireCooldown, 7);
  EXPECT_EQ(back->start.lifeBonusValue, 150);
  EXPECT_EQ(back->start.heroVelX, -2.0f);
  EXPECT_TRUE(back->start.musicPlaying);
  // Live chips come back in their own slots, bit for bit; the rest are free.
  EXPECT_EQ(
      std::memcmp(back->start.particles, replay->start.particles, sizeof replay->start.particles),
      0);

  ReplayInputReader reader;
  ReplayInputRewind(&reader, *back);
  uint16_t bits;
  for (size_t p = 0; p < points.size(); p++) {
    ASSERT_TRUE(ReplayInputNext(&reader, back->points, &bits)) << "point " << p;
    EXPECT_EQ(bits, points[p]) << "point " << p;
  }
  EXPECT_FALSE(ReplayInputNext(&reader, back->points, &bits)) << "a point after the last";
  // Three hundred points of a few changes each take a few hundred bytes.
  EXPECT_LT(bytes.size(), 600u);
}

TEST(ReplayFile, EveryShorterFileAndEveryFlippedBitIsRefused) {
  const Bytes bytes = Encode(*SampleReplay());
  for (size_t size = 0; size < bytes.size(); size++) {
    Bytes cut(bytes.begin(), bytes.begin() + long(size));
    EXPECT_NE(Refusal(cut), "") << "cut to " << size << " bytes";
  }
  for (size_t i = 0; i < bytes.size(); i++) {
    for (int bit = 0; bit < 8; bit++) {
      Bytes flipped = bytes;
      flipped[i] ^= uint8_t(1u << bit);
      ASSERT_NE(Refusal(flipped), "") << "bit " << bit << " of byte " << i;
    }
  }
}

TEST(ReplayFile, EachMismatchIsRefusedWithItsOwnReason) {
  const Bytes good = Encode(*SampleReplay());
  ASSERT_EQ(Refusal(good), "");
  struct Case {
    const char *what;
    std::function<void(Bytes *)> change;
    const char *reason;
  };
  const Case cases[] = {
      {"empty", [](Bytes *b) { b->clear(); }, "not a Quilbara replay"},
      {"another kind of file", [](Bytes *b) { std::memcpy(b->data(), "OggS", 4); },
       "not a Quilbara replay"},
      {"larger than any replay", [](Bytes *b) { b->resize(kReplayMaxBytes + 1); }, "too large"},
      {"bytes after its end", [](Bytes *b) { b->push_back(0); }, "bytes after its end"},
      {"a newer format",
       [](Bytes *b) {
         (*b)[4] = kReplayFormatVersion + 1;
         Reseal(b);
       },
       "newer Quilbara"},
      {"an older format",
       [](Bytes *b) {
         (*b)[4] = 0;
         Reseal(b);
       },
       "older Quilbara"},
      {"a damaged byte", [](Bytes *b) { (*b)[b->size() / 2] ^= 0x40; }, "checksum"},
      {"other game data",
       [](Bytes *b) {
         (*b)[SectionAt(*b, "INFO") + 8] ^= 1;
         Reseal(b);
       },
       "other game data"},
      {"a pool of another size",
       [](Bytes *b) {
         // The particle pool's size: the fifth of the sizes after the key count.
         (*b)[SectionAt(*b, "INFO") + 8 + 4 + 2 + 2 * 4] ^= 1;
         Reseal(b);
       },
       "other game data"},
      {"sections swapped",
       [](Bytes *b) {
         const size_t game = SectionAt(*b, "GAME"), start = SectionAt(*b, "STRT");
         const size_t part = SectionAt(*b, "PART");
         Bytes swapped(b->begin(), b->begin() + long(game));
         swapped.insert(swapped.end(), b->begin() + long(start), b->begin() + long(part));
         swapped.insert(swapped.end(), b->begin() + long(game), b->begin() + long(start));
         swapped.insert(swapped.end(), b->begin() + long(part), b->end());
         *b = swapped;
         Reseal(b);
       },
       "out of place"},
      {"more points than its keys hold",
       [](Bytes *b) {
         const size_t points = SectionAt(*b, "GAME") + 8 + 4 * 3 + 2 + 4;
         PutU32(b, points, 301);
         Reseal(b);
       },
       "malformed"},
      {"a table row for a game left with Escape",
       [](Bytes *b) {
         const size_t game = SectionAt(*b, "GAME") + 8;
         (*b)[game + 12] = kReplayEscape;
         PutU32(b, game + 14, 2);
         Reseal(b);
       },
       "malformed"},
      {"a chip that is not flying",
       [](Bytes *b) {
         // The first chip's life, after the count, its slot, x and y.
         PutU32(b, SectionAt(*b, "PART") + 8 + 2 + 2 + 8, 0);
         Reseal(b);
       },
       "malformed"},
      {"a chip at infinity",
       [](Bytes *b) {
         PutU32(b, SectionAt(*b, "PART") + 8 + 2 + 2, 0x7F800000u);
         Reseal(b);
       },
       "malformed"},
      {"a key change of no key",
       [](Bytes *b) {
         // The stream's first change (Left at point 0) becomes code 12.
         (*b)[SectionAt(*b, "KEYS") + 8] = 12;
         Reseal(b);
       },
       "malformed"},
  };
  for (const Case &c : cases) {
    Bytes bytes = good;
    c.change(&bytes);
    EXPECT_NE(Refusal(bytes).find(c.reason), std::string::npos)
        << c.what << ": \"" << Refusal(bytes) << "\"";
  }
}

TEST(ReplayFile, AGameLongerThanTheBufferIsKeptUpToThereAndMarkedCut) {
  auto replay = std::make_unique<GameReplay>();
  std::memset(replay.get(), 0, sizeof *replay);
  replay->wave = 1;
  ReplayInputWriter writer;
  ReplayInputBegin(&writer, replay.get(), 0);
  // Every key changes at every point: the buffer fills long before the end.
  uint32_t added = 0;
  for (; added < kReplayInputBytes; added++)
    ReplayInputAdd(&writer, replay.get(), uint16_t(added & 1 ? 0x3FF : 0));
  ReplayInputFinish(&writer, replay.get());
  EXPECT_TRUE(replay->cut);
  EXPECT_LE(replay->inputBytes, kReplayInputBytes);
  EXPECT_LT(replay->points, added);
  replay->frames = int32_t(replay->points - 1);

  auto back = std::make_unique<GameReplay>();
  const Bytes bytes = Encode(*replay);
  const char *error = nullptr;
  ASSERT_TRUE(ReplayDecode(bytes.data(), bytes.size(), back.get(), &error)) << error;
  EXPECT_TRUE(back->cut);
  ReplayInputReader reader;
  ReplayInputRewind(&reader, *back);
  uint16_t bits;
  uint32_t read = 0;
  while (ReplayInputNext(&reader, back->points, &bits)) {
    EXPECT_EQ(bits, read == 0 ? 0 : (read - 1) & 1 ? 0x3FF : 0) << "point " << read;
    read++;
  }
  EXPECT_EQ(read, back->points);
}
