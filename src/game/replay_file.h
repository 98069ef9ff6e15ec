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

constexpr uint16_t kReplayFormatVersion = 1;
// No game comes near it (a ten-minute game is a few kilobytes, a full pool
// of carried-over particles 38): a file above it is refused unread.
constexpr size_t kReplayMaxBytes = 256 * 1024;
// The keys of a game recorded at each input point, fixed buffer of the
// recording: over an hour of the busiest play.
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
// A point is the key bits and the close box; the stream holds the changes.
struct ReplayInputWriter {
  uint32_t point;      // index of the last point written
  uint32_t lastToken;  // point of the last change written
  uint16_t bits;       // the last point's bits
  bool cut;            // the buffer is full: no more points are taken
};
void ReplayInputBegin(ReplayInputWriter *writer, GameReplay *replay, uint16_t bits);
void ReplayInputAdd(ReplayInputWriter *writer, GameReplay *replay, uint16_t bits);
void ReplayInputFinish(ReplayInputWriter *writer, GameReplay *replay);

struct ReplayInputReader {
  const uint8_t *at, *end;
  uint32_t point;      // the point the bits are for
  uint32_t nextPoint;  // point of the next change, or the last point
  uint8_t nextCode;    // what changes there
  uint16_t bits;
  bool broken;  // the stream does not decode
};
void ReplayInputRewind(ReplayInputReader *reader, const GameReplay &replay);
// The bits of the next point (the first call gives point 0); false past the
// last point or on a broken stream.
bool ReplayInputNext(ReplayInputReader *reader, uint32_t points, uint16_t *bits);
