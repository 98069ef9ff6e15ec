// The replay file, all integers little-endian:
//
//   "QBRP" u16 version u16 0
//   sections, each a 4-letter tag, a u32 length and its bytes, in this order:
//     INFO  u32 data set id, u16 count of recorded keys, the six pool sizes
//           and the field size (u16 each)
//     GAME  i32 score, i32 wave, i32 frames, u8 end, u8 cut, i32 table row,
//           u32 points
//     STRT  u32 random state, i32 fire cooldown, i32 life-bonus value,
//           f32 hero velocity x, y, i32 music volume, u8 music playing
//     PART  u16 count, then per live particle its u16 slot (rising) and its
//           nine f32 fields in the record's order
//     KEYS  the point stream
//     SUM   u32 CRC-32 of every byte before this section; the file ends here
//
// The point stream is a list of changes, each one unsigned LEB128 number:
// gap << 4 | code. The change lies `gap` points after the one before (the
// first after point 0); code 0..9 flips a key bit, 10 sets the close box,
// 15 ends the stream at the last point.
#include "game/replay_file.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "aliens/alien_kinds.h"
#include "aliens/alien_shots.h"
#include "aliens/spawn_director.h"
#include "base/alien.h"
#include "base/atlas.h"
#include "base/game_state.h"
#include "base/geometry.h"
#include "effects/popups.h"
#include "game/bonus.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "kit/input.h"

const int kReplayKeys[kReplayKeyCount] = {kKeyLeft,  kKeyUp, kKeyDown,   kKeyRight, kKeySpace,
                                          kKeyLCtrl, kKeyZ,  kKeyEscape, kKeyP,     kKeyU};

// Raised whenever the game's rules change in a way the tables below do not
// show (a behaviour's code, the order of the random draws): a replay of the
// old rules is then refused rather than played as another game.
constexpr uint32_t kReplayRulesVersion = 1;

constexpr uint8_t kCodeQuit = kReplayQuitBit;
constexpr uint8_t kCodeEnd = 15;
// No LEB128 number of the stream needs more than five bytes.
constexpr size_t kLongestChange = 5;

namespace {

// FNV-1a over the bytes of plain tables: no pointers, no padding.
struct Fingerprint {
  uint32_t hash = 2166136261u;
  void Add(const void *data, size_t size) {
    const uint8_t *bytes = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; i++) hash = (hash ^ bytes[i]) * 16777619u;
  }
  void Add(int32_t value) { Add(&value, sizeof value); }
};

struct Writer {
  uint8_t *at, *end;
  bool full = false;
  void Bytes(const void *data, size_t size) {
    if (full || size_t(end - at) < size) {
      full = true;
      return;
    }
    std::memcpy(at, data, size);
    at += size;
  }
  void U8(uint8_t v) { Bytes(&v, 1); }
  void U16(uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Bytes(b, 2);
  }
  void U32(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Bytes(b, 4);
  }
  void I32(int32_t v) { U32(uint32_t(v)); }
  void F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  // A section's tag and a length filled in by Close.
  uint8_t *Open(const char *tag) {
    Bytes(tag, 4);
    uint8_t *length = at;
    U32(0);
    return length;
  }
  void Close(uint8_t *length) {
    if (full) return;
    const uint32_t size = uint32_t(at - length - 4);
    for (int b = 0; b < 4; b++) length[b] = uint8_t(size >> (8 * b));
  }
};

struct Reader {
  const uint8_t *at, *end;
  bool Has(size_t size) const { return size_t(end - at) >= size; }
  uint8_t U8() { return *at++; }
  uint16_t U16() {
    const uint16_t v = uint16_t(at[0] | at[1] << 8);
    at += 2;
    return v;
  }
  uint32_t U32() {
    const uint32_t v =
        uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    at += 4;
    return v;
  }
  int32_t I32() { return int32_t(U32()); }
  float F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
};

// The sizes a replay's contents depend on, in the order of INFO.
const uint16_t kSizes[] = {uint16_t(kAlienPoolSize),    uint16_t(kAlienShotPoolSize),
                           uint16_t(kHeroShotPoolSize), uint16_t(kBonusPoolSize),
                           uint16_t(kParticlePoolSize), uint16_t(kScorePopupPoolSize),
                           uint16_t(kFieldSize)};
constexpr int kSizeCount = sizeof kSizes / sizeof kSizes[0];

constexpr uint32_t kInfoBytes = 4 + 2 + 2 * kSizeCount;
constexpr uint32_t kGameBytes = 4 * 3 + 1 + 1 + 4 + 4;
constexpr uint32_t kStartBytes = 4 * 6 + 1;
constexpr uint32_t kParticleBytes = 2 + 9 * 4;

void WriteParticle(Writer &w, const Particle &p) {
  for (float v : {p.x, p.y, p.life, p.vx, p.vy, p.srcX1, p.srcY1, p.srcX2, p.srcY2}) w.F32(v);
}

bool ReadParticle(Reader &r, Particle *p) {
  float *fields[] = {&p->x,     &p->y,     &p->life,  &p->vx,   &p->vy,
                     &p->srcX1, &p->srcY1, &p->srcX2, &p->srcY2};
  for (float *field : fields) {
    *field = r.F32();
    if (!std::isfinite(*field)) return false;
  }
  return p->life > 0.0f;
}

void WriteNumber(GameReplay *replay, uint32_t value) {
  do {
    uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value) byte |= 0x80;
    replay->input[replay->inputBytes++] = byte;
  } while (value);
}

// The next change of the stream, or false when it does not decode.
bool ReadChange(ReplayInputReader *reader, uint32_t *gap, uint8_t *code) {
  uint64_t value = 0;
  for (size_t i = 0;; i++) {
    if (reader->at == reader->end || i == kLongestChange) return false;
    const uint8_t byte = *reader->at++;
    value |= uint64_t(byte & 0x7F) << (7 * i);
    if (!(byte & 0x80)) break;
  }
  if (value > 0xFFFFFFFFull) return false;
  *gap = uint32_t(value >> 4);
  *code = uint8_t(value & 15);
  return true;
}

bool LoadChange(ReplayInputReader *reader) {
  uint32_t gap;
  uint8_t code;
  if (!ReadChange(reader, &gap, &code) || uint64_t(reader->nextPoint) + gap >= kReplayMaxPoints) {
    reader->broken = true;
    return false;
  }
  reader->nextPoint += gap;
  reader->nextCode = code;
  return true;
}

// Walks the stream change by change (not point by point: a hostile count is
// never iterated): every code known, the close box never opened again, no
// bit flipped twice at one point, and an end mark at exactly the last point
// with nothing after it.
bool InputStreamValid(const GameReplay &replay) {
  ReplayInputReader reader;
  ReplayInputRewind(&reader, replay);
  uint32_t point = 0;
  uint16_t flippedHere = 0;
  uint16_t bits = 0;
  while (!reader.broken) {
    if (reader.nextPoint != point) flippedHere = 0;
    point = reader.nextPoint;
    const uint8_t code = reader.nextCode;
    if (code == kCodeEnd) return reader.at == reader.end && uint64_t(point) + 1 == replay.points;
    if (code > kCodeQuit) return false;
    const uint16_t bit = uint16_t(1u << code);
    if (flippedHere & bit) return false;
    if (code == kCodeQuit && (bits & bit)) return false;
    flippedHere |= bit;
    bits ^= bit;
    LoadChange(&reader);
  }
  return false;
}

}  // namespace

uint32_t ReplayChecksum(const uint8_t *bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; i++) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

uint32_t ReplayDataSetId() {
  Fingerprint f;
  f.Add(int32_t(kReplayRulesVersion));
  f.Add(&kNewGameState, sizeof kNewGameState);
  f.Add(AlienKindTable, sizeof AlienKindTable);
  // The kinds' numbers; their set-up and motion are code (kReplayRulesVersion).
  f.Add(kAlienKindCount);
  for (int kind = 0; kind < kAlienKindCount; kind++) {
    const AlienKind &k = kAlienKinds[kind];
    for (float v : {k.arrivalOffset, k.spinSpeed, k.energy}) f.Add(&v, sizeof v);
    f.Add(k.sprite);
    f.Add(k.points);
    f.Add(int32_t(k.spins));
  }
  f.Add(HeadingTurnTable, sizeof HeadingTurnTable);
  f.Add(&kShipHitBox, sizeof kShipHitBox);
  for (const AtlasElement &element : kAtlas) f.Add(&element.rect, sizeof element.rect);
  f.Add(kSizes, sizeof kSizes);
  f.Add(kReplayKeys, sizeof kReplayKeys);
  return f.hash;
}

void ReplayInputBegin(ReplayInputWriter *writer, GameReplay *replay, uint16_t bits) {
  *writer = ReplayInputWriter{};
  replay->inputBytes = 0;
  replay->points = 1;
  writer->bits = 0;
  writer->point = 0;
  writer->lastToken = 0;
  // Point 0 is the keys held as the game starts; the quit bit cannot be set
  // yet on a window that runs a game.
  bits &= uint16_t((1u << kReplayKeyCount) - 1);
  writer->point = 0;
  for (int code = 0; code < kReplayKeyCount; code++) {
    if (bits & (1u << code)) WriteNumber(replay, uint32_t(code));
  }
  writer->bits = bits;
}

void ReplayInputAdd(ReplayInputWriter *writer, GameReplay *replay, uint16_t bits) {
  if (writer->cut) return;
  // Room for every change of this point and the end mark, or the game is
  // kept up to the point before.
  const uint16_t changed = uint16_t((bits ^ writer->bits) & ((1u << (kReplayQuitBit + 1)) - 1));
  int changes = 0;
  for (int code = 0; code <= kReplayQuitBit; code++) changes += (changed >> code) & 1;
  if (replay->inputBytes + (changes + 1) * kLongestChange > kReplayInputBytes ||
      writer->point + 1 >= kReplayMaxPoints) {
    writer->cut = true;
    return;
  }
  writer->point++;
  for (int code = 0; code <= kReplayQuitBit; code++) {
    if (!(changed & (1u << code))) continue;
    // The close box, once set, stays set.
    if (code == kReplayQuitBit && !(bits & (1u << code))) continue;
    WriteNumber(replay, (writer->point - writer->lastToken) << 4 | uint32_t(code));
    writer->lastToken = writer->point;
    writer->bits ^= uint16_t(1u << code);
  }
  replay->points = writer->point + 1;
}

void ReplayInputFinish(ReplayInputWriter *writer, GameReplay *replay) {
  WriteNumber(replay, (writer->point - writer->lastToken) << 4 | kCodeEnd);
  replay->points = writer->point + 1;
  replay->cut = writer->cut;
}

void ReplayInputRewind(ReplayInputReader *reader, const GameReplay &replay) {
  *reader = ReplayInputReader{};
  reader->at = replay.input;
  reader->end = replay.input + replay.inputBytes;
  reader->point = 0xFFFFFFFFu;  // before point 0
  LoadChange(reader);
}

bool ReplayInputNext(ReplayInputReader *reader, uint32_t points, uint16_t *bits) {
  const uint32_t point = reader->point + 1;
  if (reader->broken || point >= points) return false;
  reader->point = point;
  while (!reader->broken && reader->nextPoint == point && reader->nextCode != kCodeEnd) {
    if (reader->nextCode <= kCodeQuit) reader->bits ^= uint16_t(1u << reader->nextCode);
    LoadChange(reader);
  }
  if (reader->broken) return false;
  *bits = reader->bits;
  return true;
}

size_t ReplayEncode(const GameReplay &replay, uint8_t *out, size_t capacity) {
  if (capacity > kReplayMaxBytes) capacity = kReplayMaxBytes;
  Writer w{out, out + capacity};
  w.Bytes("QBRP", 4);
  w.U16(kReplayFormatVersion);
  w.U16(0);

  uint8_t *length = w.Open("INFO");
  w.U32(ReplayDataSetId());
  w.U16(kReplayKeyCount);
  for (uint16_t size : kSizes) w.U16(size);
  w.Close(length);

  length = w.Open("GAME");
  w.I32(replay.score);
  w.I32(replay.wave);
  w.I32(replay.frames);
  w.U8(replay.end);
  w.U8(replay.cut ? 1 : 0);
  w.I32(replay.tableRow);
  w.U32(replay.points);
  w.Close(length);

  const ReplayStart &s = replay.start;
  length = w.Open("STRT");
  w.U32(s.randomState);
  w.I32(s.fireCooldown);
  w.I32(s.lifeBonusValue);
  w.F32(s.heroVelX);
  w.F32(s.heroVelY);
  w.I32(s.musicVolume);
  w.U8(s.musicPlaying ? 1 : 0);
  w.Close(length);

  length = w.Open("PART");
  uint16_t live = 0;
  for (const Particle &p : s.particles) live += p.life > 0.0f;
  w.U16(live);
  for (int slot = 0; slot < kParticlePoolSize; slot++) {
    if (!(s.particles[slot].life > 0.0f)) continue;
    w.U16(uint16_t(slot));
    WriteParticle(w, s.particles[slot]);
  }
  w.Close(length);

  length = w.Open("KEYS");
  w.Bytes(replay.input, replay.inputBytes);
  w.Close(length);

  if (w.full) return 0;
  const uint32_t crc = ReplayChecksum(out, size_t(w.at - out));
  length = w.Open("SUM ");
  w.U32(crc);
  w.Close(length);
  return w.full ? 0 : size_t(w.at - out);
}

static const char *const kMalformed = "the replay is malformed (its contents do not add up)";
static const char *const kOrder = "the replay is malformed (a section is missing or out of place)";

// The next section, which must have this tag, fit the file and hold
// `least` to `most` bytes: null, with *length set, or the reason it does not.
static const char *OpenSection(Reader &r, const char *tag, uint32_t least, uint32_t most,
                               uint32_t *length) {
  if (!r.Has(8) || std::memcmp(r.at, tag, 4) != 0) return kOrder;
  r.at += 4;
  *length = r.U32();
  if (!r.Has(*length)) return kOrder;
  return *length < least || *length > most ? kMalformed : nullptr;
}

bool ReplayDecode(const uint8_t *bytes, size_t size, GameReplay *replay, const char **error) {
  static const char *const kDamaged = "the replay is damaged (its checksum does not match)";
  static const char *const kMalformed = "the replay is malformed (its contents do not add up)";
  static const char *const kOrder =
      "the replay is malformed (a section is missing or out of place)";
  *error = nullptr;
  if (size > kReplayMaxBytes) {
    *error = "the file is too large to be a replay";
    return false;
  }
  if (size < 8 || std::memcmp(bytes, "QBRP", 4) != 0) {
    *error = "the file is not a Quilbara replay";
    return false;
  }
  Reader r{bytes + 4, bytes + size};
  const uint16_t version = r.U16();
  if (version != kReplayFormatVersion) {
    *error = version > kReplayFormatVersion
                 ? "the replay was made by a newer Quilbara (its format is not one this one reads)"
                 : "the replay was made by an older Quilbara whose format this one no longer reads";
    return false;
  }
  if (r.U16() != 0) {
    *error = kMalformed;
    return false;
  }
  // The checksum section closes the file: 12 bytes.
  if (size < 8 + 12 || std::memcmp(bytes + size - 12, "SUM \4\0\0\0", 8) != 0) {
    *error = "the replay is cut short or has bytes after its end";
    return false;
  }
  const uint8_t *sum = bytes + size - 4;
  const uint32_t crc =
      uint32_t(sum[0]) | uint32_t(sum[1]) << 8 | uint32_t(sum[2]) << 16 | uint32_t(sum[3]) << 24;
  if (ReplayChecksum(bytes, size - 12) != crc) {
    *error = kDamaged;
    return false;
  }
  r.end = bytes + size - 12;

  uint32_t length;
  if ((*error = OpenSection(r, "INFO", kInfoBytes, kInfoBytes, &length))) return false;
  const uint32_t dataSet = r.U32();
  bool sameSizes = r.U16() == kReplayKeyCount;
  for (uint16_t expected : kSizes) sameSizes = r.U16() == expected && sameSizes;
  if (dataSet != ReplayDataSetId() || !sameSizes) {
    *error =
        "the replay was recorded with other game data than this Quilbara's: "
        "it would show a different game";
    return false;
  }

  GameReplay &g = *replay;
  if ((*error = OpenSection(r, "GAME", kGameBytes, kGameBytes, &length))) return false;
  g.score = r.I32();
  g.wave = r.I32();
  g.frames = r.I32();
  g.end = r.U8();
  const uint8_t cut = r.U8();
  g.tableRow = r.I32();
  g.points = r.U32();
  g.cut = cut == 1;
  if (g.end > kReplayClosed || cut > 1 || g.tableRow < -1 || g.tableRow > 4 || g.wave < 1 ||
      g.points == 0 || g.points > kReplayMaxPoints || g.frames < 0 ||
      uint32_t(g.frames) >= g.points || (g.tableRow >= 0 && g.end != kReplayGameOver)) {
    *error = kMalformed;
    return false;
  }

  ReplayStart &s = g.start;
  if ((*error = OpenSection(r, "STRT", kStartBytes, kStartBytes, &length))) return false;
  s.randomState = r.U32();
  s.fireCooldown = r.I32();
  s.lifeBonusValue = r.I32();
  s.heroVelX = r.F32();
  s.heroVelY = r.F32();
  s.musicVolume = r.I32();
  const uint8_t playing = r.U8();
  s.musicPlaying = playing == 1;
  if (s.fireCooldown < 0 || s.fireCooldown > kNewGameState.fireDelay + 1 ||
      !std::isfinite(s.heroVelX) || !std::isfinite(s.heroVelY) || s.musicVolume < 0 ||
      s.musicVolume > 100 || playing > 1) {
    *error = kMalformed;
    return false;
  }

  if ((*error = OpenSection(r, "PART", 2, 2 + kParticlePoolSize * kParticleBytes, &length)))
    return false;
  const uint16_t live = r.U16();
  if (live > kParticlePoolSize || length != 2 + live * kParticleBytes) {
    *error = kMalformed;
    return false;
  }
  std::memset(s.particles, 0, sizeof s.particles);
  int lastSlot = -1;
  for (int i = 0; i < live; i++) {
    const int slot = r.U16();
    if (slot <= lastSlot || slot >= kParticlePoolSize || !ReadParticle(r, &s.particles[slot])) {
      *error = kMalformed;
      return false;
    }
    lastSlot = slot;
  }

  if ((*error = OpenSection(r, "KEYS", 0, kReplayInputBytes, &length))) return false;
  std::memcpy(g.input, r.at, length);
  g.inputBytes = length;
  r.at += length;
  if (r.at != r.end) {
    *error = kOrder;
    return false;
  }
  if (!InputStreamValid(g)) {
    *error = kMalformed;
    return false;
  }
  return true;
}
