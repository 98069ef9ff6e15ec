// A recorded game as a file: the state the game started from that a new game
// does not reset, then the keys at each input point, the result, and what
// the file needs to be trusted: a version, the identity of the game data it
// was played with, the sizes of what it holds and a checksum. The recording
// (recording.h) fills a GameReplay; the shell writes it beside the profile;
// quilbara-replay --watch and the page read one back with ReplayDecode,
// which takes nothing on trust and says in words why it refuses a file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/particles.h"

constexpr uint16_t kReplayFormatVersion = 2;
// No game comes near it (a ten-minute game is a few kilobytes, a full pool
// of carried-over particles 38): a file above it is refused unread.
constexpr size_t kReplayMaxBytes = 256 * 1024;
// The keys of a game recorded at each input point, fixed buffer of the
// recording: hours of the busiest play.
constexpr size_t kReplayInputBytes = 64 * 1024;

// The most input points a replay holds: over a hundred hours of frames.
constexpr uint32_t kReplayMaxPoints = 1u << 25;

// The keys a game reads, in the order of their bits in a recorded point;
// bit kReplayQuitBit is the close box.
constexpr int kReplayKeyCount = 10;
extern const int kReplayKeys[kReplayKeyCount];
constexpr int kReplayQuitBit = kReplayKeyCount;

// How the recorded game ended.
enum ReplayEnd : uint8_t {
  kReplayGameOver = 0,  // the game-over sequence ran out (the score was checked)
  kReplayEscape = 1,    // left with Escape
  kReplayClosed = 2,    // the window was closed
};

// What a game reads that its set-up does not reset, as the game found it.
struct ReplayStart {
  uint32_t randomState;
  int32_t fireCooldown;
  int32_t lifeBonusValue;
  float heroVelX, heroVelY;  // kept across the reset, recomputed before use
  int32_t musicVolume;       // the music clip's volume, which the fade-out starts from
  bool musicPlaying;
  Particle particles[kParticlePoolSize];  // chips still flying from the game before
};

struct GameReplay {
  ReplayStart start;
  int32_t score;  // at the end
  int32_t wave;
  int32_t frames;    // game frames flipped, paused ones included
  uint8_t end;       // ReplayEnd
  bool cut;          // the input outran the buffer: kept up to there, then the game was left
  int32_t tableRow;  // high-score row the game entered, -1 for none
  uint32_t points;   // input points, the start's included
  uint32_t inputBytes;
  uint8_t input[kReplayInputBytes];  // the point stream (see replay_file.cpp)
};

// Identity of the game data a replay depends on: the rule tables, the sizes
// of the pools and the field, and kReplayRulesVersion.
uint32_t ReplayDataSetId();

// CRC-32 (the zlib one), which closes the file.
uint32_t ReplayChecksum(const uint8_t *bytes, size_t size);

// The file's bytes into out (at most kReplayMaxBytes); returns the size, or
// 0 when the replay does not fit.
size_t ReplayEncode(const GameReplay &replay, uint8_t *out, size_t capacity);
// The file's bytes into *replay. False with a sentence for the player in
// *error when the bytes are not a replay this game can play exactly.
bool ReplayDecode(const uint8_t *bytes, size_t size, GameReplay *replay, const char **error);

// The point stream, written as the game runs and read back as it is watched.
// A point is the key bits and the close box; the stream holds the points
// where they change, range coded (see replay_file.cpp).

// The chance that a coded bit is 0, in 4096ths, learnt from the bits seen in
// its context so far: fast over the first few, then at a steady rate.
struct ReplayBitModel {
  uint16_t zero;
  uint16_t seen;
};

// What the key coder has learnt of a game's keys; the writer and the reader
// each keep one, start it alike at point 0 and update it alike at each change.
struct ReplayKeyModel {
  ReplayBitModel end;           // the stream ends here rather than a change
  ReplayBitModel repeat[2][4];  // the same keys change as last time
  // By arrow: the two arrows of its axis held, whether the other of them
  // flipped before it, and whether an arrow of the other axis did.
  ReplayBitModel arrows[4][4][2][2][2];
  ReplayBitModel fire[3][8][4][2];   // by fire key: fire keys held, changed before it
  ReplayBitModel single[4][2][2];    // Escape, P, U, the close box: by whether held
  ReplayBitModel gapSize[2][2][32];  // the gap's bit count, as a five-bit tree
  ReplayBitModel gapBits[26][3];     // the bits below its top one
  uint16_t held;                     // the bits before this change
  uint16_t lastChange;               // the bits that flipped at the last change
  uint8_t lastSize;                  // the bit count of the last gap, at most 3
  bool lastRepeated;                 // the last change was a repeat
};

struct ReplayInputWriter {
  uint32_t point;       // index of the last point written
  uint32_t lastChange;  // point of the last change written (0 before the first)
  uint16_t bits;        // the last point's bits
  bool changed;         // a change has been written
  bool cut;             // the buffer is full: no more points are taken
  // The range coder: the low end of the range (with the carry into bit 32),
  // its width, the last byte not yet written and the 0xFF bytes after it.
  uint64_t low;
  uint32_t range;
  uint32_t pending;
  uint8_t cache;
  bool started;  // the first byte, always 0, has been dropped
  ReplayKeyModel model;
};
void ReplayInputBegin(ReplayInputWriter *writer, GameReplay *replay, uint16_t bits);
void ReplayInputAdd(ReplayInputWriter *writer, GameReplay *replay, uint16_t bits);
void ReplayInputFinish(ReplayInputWriter *writer, GameReplay *replay);
// One step written as given, unchecked: the bits that flip (0: the end mark)
// `gap` points after the last change. Only the tests and the fuzzer call it,
// to make the streams the game never writes.
void ReplayInputWriteStep(ReplayInputWriter *writer, GameReplay *replay, uint16_t flip,
                          uint32_t gap);

struct ReplayInputReader {
  const uint8_t *at, *end;
  uint32_t point;      // the point the bits are for
  uint32_t nextPoint;  // point of the next change, or the last point
  uint16_t nextFlip;   // the bits that flip there; 0 at the last point
  uint16_t bits;
  bool changed;  // a change has been read
  bool broken;   // the stream does not decode
  uint32_t range, code;
  ReplayKeyModel model;
};
void ReplayInputRewind(ReplayInputReader *reader, const GameReplay &replay);
// The bits of the next point (the first call gives point 0); false past the
// last point or on a broken stream.
bool ReplayInputNext(ReplayInputReader *reader, uint32_t points, uint16_t *bits);
