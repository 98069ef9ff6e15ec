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
// The point stream holds the points where the bits change, each as a step:
// the bits that flip and the gap in points since the last change (point 0
// for the first; a change at point 0 is the keys held as the game starts),
// then an end step with the gap to the last point. The steps are coded bit
// by bit with a binary range coder (the bytes big-endian, the first, always
// 0, left out) whose probabilities adapt to the game as it goes, each in its
// own small context: what is held, what flipped at the last change, the
// size of the last gap (see Step below). A stream is taken only if it is
// exactly what the writer makes of the changes it decodes to.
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

// The key coder. Both sides walk the same steps with the same model, so the
// reader learns what the writer learnt from the bits it decodes.

constexpr int kProbBits = 12;
constexpr uint16_t kProbOne = 1u << kProbBits;
// A probability never comes nearer to certain than this, so a bit the model
// did not expect costs at most about seven bits.
constexpr uint16_t kProbLeast = 31;
// The steady learning rate: a bit moves the probability by 1/16 of the way.
constexpr uint16_t kRateShift = 4;
constexpr uint32_t kRangeTop = 1u << 24;
constexpr int kGapSizeLimit = 25;  // no gap reaches 1 << 25 points (kReplayMaxPoints)
constexpr uint16_t kQuitFlip = 1u << kReplayQuitBit;
constexpr uint16_t kAllBits = (1u << (kReplayQuitBit + 1)) - 1;
constexpr uint16_t kUFlip = 1u << 9;  // U (kReplayKeys), often held for a single point
// The most bytes one change adds to the stream (42 coded bits, none dearer
// than about seven bits), and the end mark (30) with the bytes of the flush.
constexpr uint32_t kLongestChange = 48;
constexpr uint32_t kLongestEnd = 40;

// Every bit model of a table (of any rank) even, unseen.
template <typename Table>
void Fresh(Table &table) {
  ReplayBitModel *bits = reinterpret_cast<ReplayBitModel *>(&table);
  for (size_t i = 0; i < sizeof table / sizeof(ReplayBitModel); i++)
    bits[i] = ReplayBitModel{kProbOne / 2, 0};
}

void ModelReset(ReplayKeyModel *model) {
  Fresh(model->end);
  Fresh(model->repeat);
  Fresh(model->arrows);
  Fresh(model->fire);
  Fresh(model->single);
  Fresh(model->gapSize);
  Fresh(model->gapBits);
  model->held = 0;
  model->lastChange = 0;
  model->lastSize = 0;
  model->lastRepeated = false;
}

void Learn(ReplayBitModel *m, int bit) {
  // The first bits of a context weigh more: 1/2, 1/4, 1/8, then the steady rate.
  const int shift = m->seen < kRateShift ? m->seen + 1 : kRateShift;
  if (m->seen < kRateShift) m->seen++;
  if (bit)
    m->zero = uint16_t(m->zero - (m->zero >> shift));
  else
    m->zero = uint16_t(m->zero + ((kProbOne - m->zero) >> shift));
  if (m->zero < kProbLeast) m->zero = kProbLeast;
  if (m->zero > kProbOne - kProbLeast) m->zero = kProbOne - kProbLeast;
}

// Where the encoder's bytes go: the recording's buffer, or nowhere but a
// comparison with the bytes of a file (the reader's check that the stream is
// exactly what the writer makes of the points it decodes to).
struct Sink {
  uint8_t *out;
  const uint8_t *expect;
  uint32_t size, capacity;
  bool differs;
  void Put(uint8_t byte) {
    if (size >= capacity)
      differs = true;
    else if (expect)
      differs |= expect[size] != byte;
    else
      out[size] = byte;
    size++;
  }
};

// The top byte of low leaves once no carry can change it; a run of 0xFF
// bytes waits with it, as a carry would ripple through them all.
void ShiftLow(ReplayInputWriter *w, Sink &sink) {
  if (uint32_t(w->low) < 0xFF000000u || (w->low >> 32) != 0) {
    const uint8_t carry = uint8_t(w->low >> 32);
    if (w->started) sink.Put(uint8_t(w->cache + carry));
    w->started = true;
    for (; w->pending > 0; w->pending--) sink.Put(uint8_t(0xFF + carry));
    w->cache = uint8_t(w->low >> 24);
  } else {
    w->pending++;
  }
  w->low = (w->low & 0x00FFFFFFu) << 8;
}

void EncodeBit(ReplayInputWriter *w, Sink &sink, ReplayBitModel *m, int bit) {
  const uint32_t bound = (w->range >> kProbBits) * m->zero;
  if (bit) {
    w->low += bound;
    w->range -= bound;
  } else {
    w->range = bound;
  }
  Learn(m, bit);
  while (w->range < kRangeTop) {
    w->range <<= 8;
    ShiftLow(w, sink);
  }
}

uint8_t NextByte(ReplayInputReader *r) {
  if (r->at == r->end) {
    r->broken = true;
    return 0;
  }
  return *r->at++;
}

int DecodeBit(ReplayInputReader *r, ReplayBitModel *m) {
  const uint32_t bound = (r->range >> kProbBits) * m->zero;
  int bit;
  if (r->code < bound) {
    r->range = bound;
    bit = 0;
  } else {
    r->code -= bound;
    r->range -= bound;
    bit = 1;
  }
  Learn(m, bit);
  while (r->range < kRangeTop) {
    r->range <<= 8;
    r->code = r->code << 8 | NextByte(r);
  }
  return bit;
}

// The arrows go Left, Up, Down, Right (kReplayKeys): the axis of each, and
// the two bits of its axis as held.
const uint16_t kAxis[4] = {1u << 0 | 1u << 3, 1u << 1 | 1u << 2, 1u << 1 | 1u << 2,
                           1u << 0 | 1u << 3};
int AxisHeld(uint16_t held, int arrow) {
  return arrow == 0 || arrow == 3 ? (held & 1) | (held >> 2 & 2) : held >> 1 & 3;
}

// One step of the stream: a change (the bits that flip, nonzero) or the end
// mark (flip 0), `gap` points after the last change (or point 0). In this
// order: the end bit; whether the same bits flip as at the last change; if
// not, each bit, by what is held and what flipped before it; the gap's bit
// count by whether the change repeated or let go of U; its lower bits.
// The coder walks it both ways: Code is EncodeBit or DecodeBit over a side.
// Returns whether the step was coded as the end, and in *repeated whether as
// a repeat (the reader's checks need both).
template <typename Side, typename Code>
bool Step(Side *side, ReplayKeyModel *m, uint16_t *flip, uint32_t *gap, bool *repeated, Code code) {
  const int end = code(side, &m->end, *flip == 0);
  *repeated = false;
  if (!end) {
    *repeated = code(side, &m->repeat[m->lastRepeated][m->lastSize], *flip == m->lastChange);
    if (*repeated) {
      *flip = m->lastChange;
    } else {
      uint16_t got = 0;
      for (int i = 0; i <= kReplayQuitBit; i++) {
        const int held = (m->held >> i) & 1, before = (m->lastChange >> i) & 1;
        ReplayBitModel *bit;
        if (i < 4)
          bit = &m->arrows[i][AxisHeld(m->held, i)][(got & kAxis[i]) != 0]
                          [(got & (kAxis[i] ^ 15)) != 0][before];
        else if (i < 7)
          bit = &m->fire[i - 4][(m->held >> 4) & 7][(got >> 4) & ((1u << (i - 4)) - 1)][before];
        else
          bit = &m->single[i - 7][held][before];
        got = uint16_t(got | code(side, bit, (*flip >> i) & 1) << i);
      }
      *flip = got;
    }
  } else {
    *flip = 0;
  }

  const bool letGoOfU = !end && *flip == kUFlip && (m->held & kUFlip);
  ReplayBitModel *sizes = m->gapSize[*repeated][letGoOfU];
  int size = 0;
  for (uint32_t v = *gap; v; v >>= 1) size++;
  int node = 1;
  for (int b = 4; b >= 0; b--) node = node * 2 + code(side, &sizes[node], (size >> b) & 1);
  size = node - 32;
  uint32_t value = size > 0 ? 1 : 0;
  // A hostile size is read as 25 to keep the step's length; its caller refuses it.
  const int lower = size > kGapSizeLimit ? kGapSizeLimit - 1 : size - 1;
  for (int b = lower - 1; b >= 0; b--) {
    const int below = lower - 1 - b;  // 0 right under the top bit
    ReplayBitModel *bit =
        &m->gapBits[size > kGapSizeLimit ? kGapSizeLimit : size][below < 2 ? 1 + below : 0];
    value = value << 1 | uint32_t(code(side, bit, (*gap >> b) & 1));
  }
  *gap = size > kGapSizeLimit ? 0xFFFFFFFFu : value;
  if (end) return true;
  m->held ^= *flip;
  m->lastChange = *flip;
  m->lastSize = uint8_t(size < 3 ? size : 3);
  m->lastRepeated = *repeated;
  return false;
}

struct EncodeSide {
  ReplayInputWriter *writer;
  Sink *sink;
};

int EncodeInto(EncodeSide *side, ReplayBitModel *m, int bit) {
  EncodeBit(side->writer, *side->sink, m, bit);
  return bit;
}

int DecodeFrom(ReplayInputReader *reader, ReplayBitModel *m, int) { return DecodeBit(reader, m); }

void WriterStart(ReplayInputWriter *w) {
  w->low = 0;
  w->range = 0xFFFFFFFFu;
  w->pending = 0;
  w->cache = 0;
  w->started = false;
  ModelReset(&w->model);
}

void EncodeStep(ReplayInputWriter *w, Sink &sink, uint16_t flip, uint32_t gap) {
  EncodeSide side{w, &sink};
  bool repeated;
  Step(&side, &w->model, &flip, &gap, &repeated, EncodeInto);
}

// The end mark, then every byte still held back.
void EncodeEnd(ReplayInputWriter *w, Sink &sink, uint32_t gap) {
  EncodeStep(w, sink, 0, gap);
  for (int i = 0; i < 5; i++) ShiftLow(w, sink);
}

// The next step of the stream into nextPoint and nextFlip; false, and the
// reader broken, when it does not decode to a step the writer makes: bits
// past the stream's end, a gap too long, two changes at one point, a change
// of nothing or coded in full where it repeats, a bit beyond the close box,
// or the close box opened again.
bool LoadStep(ReplayInputReader *r) {
  uint16_t flip = 0;
  uint32_t gap = 0;
  bool repeated;
  const uint16_t held = r->model.held, lastChange = r->model.lastChange;
  const bool end = Step(r, &r->model, &flip, &gap, &repeated, DecodeFrom);
  const bool bad =
      r->broken || gap == 0xFFFFFFFFu || uint64_t(r->nextPoint) + gap >= kReplayMaxPoints ||
      (!end && (flip == 0 || (r->changed && gap == 0) || (!repeated && flip == lastChange) ||
                ((flip & kQuitFlip) && (held & kQuitFlip))));
  if (bad) {
    r->broken = true;
    return false;
  }
  r->nextPoint += gap;
  r->nextFlip = flip;
  if (!end) r->changed = true;
  return true;
}

// Whether the stream decodes, change by change (a hostile count of points is
// never walked), to changes inside the recorded points and an end mark at
// exactly the last one, with nothing after it, and is byte for byte what the
// writer makes of those changes: no other stream is taken for the same game.
bool InputStreamValid(const GameReplay &replay) {
  ReplayInputReader reader;
  ReplayInputRewind(&reader, replay);
  ReplayInputWriter check{};
  WriterStart(&check);
  Sink sink{nullptr, replay.input, 0, replay.inputBytes, false};
  uint32_t last = 0;  // point of the last change
  while (!reader.broken && !sink.differs) {
    const uint32_t gap = reader.nextPoint - last;
    if (reader.nextFlip == 0) {
      EncodeEnd(&check, sink, gap);
      return reader.at == reader.end && uint64_t(reader.nextPoint) + 1 == replay.points &&
             !sink.differs && sink.size == replay.inputBytes;
    }
    if (reader.nextPoint >= replay.points) return false;
    EncodeStep(&check, sink, reader.nextFlip, gap);
    last = reader.nextPoint;
    LoadStep(&reader);
  }
  return false;
}

// A change adds at most kLongestChange bytes, and the end mark kLongestEnd,
// to those written and those held back (the cache and the 0xFF run).
bool RoomForChange(const ReplayInputWriter *w, const GameReplay *replay) {
  return replay->inputBytes + w->pending + 1 + kLongestChange + kLongestEnd <= kReplayInputBytes;
}

Sink RecordingSink(GameReplay *replay) {
  return Sink{replay->input, nullptr, replay->inputBytes, uint32_t(kReplayInputBytes), false};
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
  WriterStart(writer);
  replay->inputBytes = 0;
  replay->points = 1;
  // Point 0 is the keys held as the game starts; the close box cannot be
  // set yet on a window that runs a game.
  bits &= kAllBits & ~kQuitFlip;
  if (bits) {
    Sink sink = RecordingSink(replay);
    EncodeStep(writer, sink, bits, 0);
    replay->inputBytes = sink.size;
    writer->changed = true;
  }
  writer->bits = bits;
}

void ReplayInputAdd(ReplayInputWriter *writer, GameReplay *replay, uint16_t bits) {
  if (writer->cut) return;
  // The close box, once set, stays set.
  const uint16_t next = uint16_t((bits & kAllBits) | (writer->bits & kQuitFlip));
  const uint16_t flip = next ^ writer->bits;
  // Room for this point's change and the end mark, or the game is kept up to
  // the point before.
  if ((flip && !RoomForChange(writer, replay)) || writer->point + 1 >= kReplayMaxPoints) {
    writer->cut = true;
    return;
  }
  writer->point++;
  if (flip) {
    Sink sink = RecordingSink(replay);
    EncodeStep(writer, sink, flip, writer->point - writer->lastChange);
    replay->inputBytes = sink.size;
    writer->lastChange = writer->point;
    writer->changed = true;
    writer->bits = next;
  }
  replay->points = writer->point + 1;
}

void ReplayInputFinish(ReplayInputWriter *writer, GameReplay *replay) {
  Sink sink = RecordingSink(replay);
  EncodeEnd(writer, sink, writer->point - writer->lastChange);
  replay->inputBytes = sink.size;
  replay->points = writer->point + 1;
  replay->cut = writer->cut;
}

void ReplayInputWriteStep(ReplayInputWriter *writer, GameReplay *replay, uint16_t flip,
                          uint32_t gap) {
  Sink sink = RecordingSink(replay);
  if (flip)
    EncodeStep(writer, sink, flip, gap);
  else
    EncodeEnd(writer, sink, gap);
  replay->inputBytes = sink.size;
}

void ReplayInputRewind(ReplayInputReader *reader, const GameReplay &replay) {
  *reader = ReplayInputReader{};
  ModelReset(&reader->model);
  reader->at = replay.input;
  reader->end = replay.input + replay.inputBytes;
  reader->point = 0xFFFFFFFFu;  // before point 0
  reader->range = 0xFFFFFFFFu;
  for (int i = 0; i < 4; i++) reader->code = reader->code << 8 | NextByte(reader);
  // The code lies inside the range in every stream the writer makes.
  if (reader->code >= reader->range) reader->broken = true;
  if (!reader->broken) LoadStep(reader);
}

bool ReplayInputNext(ReplayInputReader *reader, uint32_t points, uint16_t *bits) {
  const uint32_t point = reader->point + 1;
  if (reader->broken || point >= points) return false;
  reader->point = point;
  if (reader->nextPoint == point && reader->nextFlip) {
    reader->bits ^= reader->nextFlip;
    LoadStep(reader);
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
