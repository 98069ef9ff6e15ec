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

std::unique_ptr<GameReplay> EmptyReplay() {
  auto replay = std::make_unique<GameReplay>();
  std::memset(replay.get(), 0, sizeof *replay);
  replay->wave = 1;
  replay->tableRow = -1;
  replay->end = kReplayClosed;
  return replay;
}

// A game of these points recorded as the game records it.
std::unique_ptr<GameReplay> Recorded(const std::vector<uint16_t> &points) {
  auto replay = EmptyReplay();
  ReplayInputWriter writer;
  ReplayInputBegin(&writer, replay.get(), points[0]);
  for (size_t p = 1; p < points.size(); p++) ReplayInputAdd(&writer, replay.get(), points[p]);
  ReplayInputFinish(&writer, replay.get());
  replay->frames = int32_t(replay->points - 1);
  return replay;
}

// The points of a replay the decoder takes, as the watch reads them.
std::vector<uint16_t> PointsRead(const GameReplay &replay) {
  std::vector<uint16_t> points;
  ReplayInputReader reader;
  ReplayInputRewind(&reader, replay);
  uint16_t bits;
  while (ReplayInputNext(&reader, replay.points, &bits)) points.push_back(bits);
  return points;
}

// A small fixed generator, so the noisy patterns are the same on every run.
struct Noise {
  uint32_t state;
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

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
      {"the first format, before the keys were range coded",
       [](Bytes *b) {
         (*b)[4] = 1;
         Reseal(b);
       },
       "older Quilbara"},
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
  };
  for (const Case &c : cases) {
    Bytes bytes = good;
    c.change(&bytes);
    EXPECT_NE(Refusal(bytes).find(c.reason), std::string::npos)
        << c.what << ": \"" << Refusal(bytes) << "\"";
  }
}

// The key patterns the coder meets, and those it learns worst: each reads
// back point for point, and a long steady one costs next to nothing.
TEST(ReplayFile, KeyPatternsReadBackPointForPoint) {
  constexpr uint16_t kQuit = 1u << kReplayQuitBit;
  struct Pattern {
    const char *what;
    uint32_t points;
    std::function<uint16_t(uint32_t point, Noise &noise)> bits;
    size_t mostKeyBytes;  // what the stream may cost at most
  };
  const Pattern patterns[] = {
      {"idle for an hour", 250000, [](uint32_t, Noise &) { return uint16_t(0); }, 8},
      {"a key held from the first point", 1000, [](uint32_t, Noise &) { return uint16_t(1); }, 8},
      {"every key at once, on and off", 2000,
       [](uint32_t p, Noise &) { return uint16_t(p / 100 % 2 ? 0x3FF : 0); }, 40},
      {"every point a change", 20000, [](uint32_t p, Noise &) { return uint16_t(p % 2 ? 1 : 8); },
       300},
      {"random keys at every point", 5000,
       [](uint32_t, Noise &n) { return uint16_t(n.Next() & 0x3FF); }, 5000 * 10 / 8 * 11 / 10},
      {"long gaps, each twice the last", 1u << 24,
       [](uint32_t p, Noise &) {
         int bits = 0;
         for (uint32_t v = p; v; v >>= 1) bits++;
         return uint16_t(bits % 2 ? 0x10 : 0);
       },
       200},
      {"a player's hands: arrows held a while, fire on and off", 40000,
       [](uint32_t p, Noise &n) {
         static uint16_t held;
         if (p == 0) held = 0;
         if (n.Next() % 9 == 0) held ^= uint16_t(1u << (n.Next() % 4));
         if (n.Next() % 23 == 0) held ^= 0x10;
         if (n.Next() % 200 == 0) return uint16_t(held | 0x200);
         return held;
       },
       40000 / 5},
      {"the close box at the last point", 300,
       [](uint32_t p, Noise &) { return uint16_t(p == 299 ? kQuit | 2 : 2); }, 16},
      {"the close box let go of again", 300,
       [](uint32_t p, Noise &) { return uint16_t(p >= 100 && p < 120 ? kQuit : 0); }, 16},
      {"the close box at the first point", 10,
       [](uint32_t p, Noise &) { return uint16_t(p == 0 ? kQuit | 4 : 4); }, 16},
  };
  for (const Pattern &pattern : patterns) {
    SCOPED_TRACE(pattern.what);
    Noise noise{7};
    std::vector<uint16_t> given(pattern.points), expected(pattern.points);
    bool closed = false;
    for (uint32_t p = 0; p < pattern.points; p++) {
      given[p] = pattern.bits(p, noise);
      // The close box stays set once set, and is never set at the first point.
      closed = p > 0 && (closed || (given[p] & kQuit));
      expected[p] = uint16_t((given[p] & ~kQuit) | (closed ? kQuit : 0));
    }
    const auto replay = Recorded(given);
    EXPECT_FALSE(replay->cut);
    EXPECT_LE(replay->inputBytes, pattern.mostKeyBytes);

    auto back = std::make_unique<GameReplay>();
    const Bytes bytes = Encode(*replay);
    const char *error = nullptr;
    ASSERT_TRUE(ReplayDecode(bytes.data(), bytes.size(), back.get(), &error)) << error;
    EXPECT_EQ(back->points, pattern.points);
    const std::vector<uint16_t> read = PointsRead(*back);
    ASSERT_EQ(read.size(), expected.size());
    for (uint32_t p = 0; p < pattern.points; p++) ASSERT_EQ(read[p], expected[p]) << "point " << p;
  }
}

TEST(ReplayFile, AGameLongerThanTheBufferIsKeptUpToThereAndMarkedCut) {
  // Every key at random at every point: about ten bits a point, so the
  // buffer fills within a minute.
  Noise noise{11};
  std::vector<uint16_t> given(kReplayInputBytes);
  for (uint16_t &bits : given) bits = uint16_t(noise.Next() & 0x3FF);
  const auto replay = Recorded(given);
  EXPECT_TRUE(replay->cut);
  EXPECT_LE(replay->inputBytes, kReplayInputBytes);
  // Kept up to near the buffer's end: little of it is left unused.
  EXPECT_GT(replay->inputBytes, kReplayInputBytes - 200);
  EXPECT_LT(replay->points, given.size());

  auto back = std::make_unique<GameReplay>();
  const Bytes bytes = Encode(*replay);
  const char *error = nullptr;
  ASSERT_TRUE(ReplayDecode(bytes.data(), bytes.size(), back.get(), &error)) << error;
  EXPECT_TRUE(back->cut);
  const std::vector<uint16_t> read = PointsRead(*back);
  ASSERT_EQ(read.size(), back->points);
  for (size_t p = 0; p < read.size(); p++) ASSERT_EQ(read[p], given[p]) << "point " << p;
}

// Streams the writer never makes, each sealed in a file whose checksum
// matches: the reader refuses every one rather than play something.
TEST(ReplayFile, ForgedKeyStreamsAreRefused) {
  constexpr uint16_t kQuit = 1u << kReplayQuitBit;
  struct Step {
    uint16_t flip;  // 0: the end mark
    uint32_t gap;
  };
  struct Case {
    const char *what;
    std::vector<Step> steps;
    uint32_t points;
  };
  const Case cases[] = {
      {"the close box opened again", {{kQuit, 5}, {kQuit, 1}, {0, 0}}, 7},
      {"two changes at one point", {{1, 5}, {2, 0}, {0, 3}}, 9},
      {"a change after the last point", {{1, 5}, {2, 10}, {0, 0}}, 10},
      {"an end before the last point", {{1, 5}, {0, 3}}, 10},
      {"an end after the last point", {{1, 5}, {0, 5}}, 10},
      {"no end mark", {{1, 5}, {1, 4}}, 10},
      {"steps after the end mark", {{1, 5}, {0, 4}, {1, 1}, {0, 0}}, 10},
      {"a gap past the most points", {{1, 5}, {2, kReplayMaxPoints - 2}, {0, 0}}, kReplayMaxPoints},
      {"a gap too long to code", {{1, 1u << 26}, {0, 0}}, kReplayMaxPoints},
  };
  for (const Case &c : cases) {
    auto replay = EmptyReplay();
    ReplayInputWriter writer;
    ReplayInputBegin(&writer, replay.get(), 0);
    for (const Step &step : c.steps)
      ReplayInputWriteStep(&writer, replay.get(), step.flip, step.gap);
    replay->points = c.points;
    EXPECT_NE(Refusal(Encode(*replay)).find("malformed"), std::string::npos) << c.what;
  }

  // The same steps made well are taken, so the refusals above are the steps'.
  {
    auto replay = EmptyReplay();
    ReplayInputWriter writer;
    ReplayInputBegin(&writer, replay.get(), 0);
    for (const Step step : {Step{kQuit, 5}, Step{1, 1}, Step{0, 0}})
      ReplayInputWriteStep(&writer, replay.get(), step.flip, step.gap);
    replay->points = 7;
    EXPECT_EQ(Refusal(Encode(*replay)), "");
  }

  // Every stream of a real one cut short, grown by a byte, or with a bit
  // flipped, then sealed again; and streams of noise.
  const auto sample = SampleReplay();
  const auto malformed = [](const Bytes &bytes) {
    return Refusal(bytes).find("malformed") != std::string::npos;
  };
  const auto sealed = [&](uint32_t length, const std::function<void(uint8_t *)> &change) {
    auto replay = std::make_unique<GameReplay>(*sample);
    replay->inputBytes = length;
    change(replay->input);
    return Encode(*replay);
  };
  for (uint32_t length = 0; length < sample->inputBytes; length++)
    EXPECT_TRUE(malformed(sealed(length, [](uint8_t *) {}))) << "cut to " << length;
  EXPECT_TRUE(
      malformed(sealed(sample->inputBytes + 1, [&](uint8_t *in) { in[sample->inputBytes] = 0; })));
  for (uint32_t i = 0; i < sample->inputBytes; i++) {
    for (int bit = 0; bit < 8; bit++) {
      ASSERT_TRUE(
          malformed(sealed(sample->inputBytes, [&](uint8_t *in) { in[i] ^= uint8_t(1u << bit); })))
          << "bit " << bit << " of the stream's byte " << i;
    }
  }
  Noise noise{3};
  for (uint32_t length : {1u, 4u, 5u, 16u, 100u, 4000u}) {
    for (int round = 0; round < 50; round++) {
      const Bytes bytes = sealed(length, [&](uint8_t *in) {
        for (uint32_t i = 0; i < length; i++) in[i] = uint8_t(noise.Next());
      });
      ASSERT_TRUE(malformed(bytes)) << length << " bytes of noise, round " << round;
    }
  }
}
