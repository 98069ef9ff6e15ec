// quilbara-late-wave-search: plays one game into the late waves, where
// every alien kind is on the field, and writes the keys it pressed as a
// replay script (tests/replay/late_game/). The replay tests play that script
// through the real program; this tool is only how the script was found.
//
//   quilbara-late-wave-search [--enter FRAME] [--wave N] [--step N]
//                             [--look-ahead N] [--out FILE]
//
// It runs the whole program in-process on the headless kit, from the title
// menu (Enter at FRAME, which fixes the game's seed) to the game's end. Every
// step frames it keeps a copy of the game's plain state blocks, tries each of
// nine moves (standing or one of eight headings, firing all the while) for
// the look ahead, puts the copy back before each try and plays the move that
// fared best: no life lost, the most points and damage, shells taken, shots,
// aliens and borders kept at a distance, a smart bomb kept on the field for
// a crowd. When every move alone loses a life, pairs of moves (one for the
// step, another after it) are tried. Between tries it only ever sets keys,
// and the move played for real must leave the game as its try did (the copy
// would be missing something otherwise: the tool stops). Once the game is in
// wave N (14 by default, from which every kind is drawn) and all the kinds
// have been on the field together, it plays on a second and leaves with
// Escape. The same options give the same script, byte for byte.
//
// From the build folder (the data beside it), the script of the test:
//   ./quilbara-late-wave-search --out ../tests/replay/late_game/wave14_every_kind.txt
// It fails (status 1, no script) when the game is lost first, most often in
// wave 13 (of the starts 130, 140, ... 190, two reach wave 14): then try
// another --enter.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "aliens/alien_kinds.h"
#include "aliens/alien_shots.h"
#include "aliens/spawn_director.h"
#include "base/alien.h"
#include "base/game_state.h"
#include "base/random.h"
#include "base/run_state.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/backdrop.h"
#include "game/bonus.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "game/recording.h"
#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "kit/input.h"
#include "kit/internal/headless_state.h"
#include "kit/internal/input_state.h"
#include "shell/entry.h"
#include "support/program_state.h"

namespace {

// Everything a game frame reads that the game keeps between frames, and the
// flip count (the clock and the trace's frame number follow it).
struct Snapshot {
  GameStateRecord game;
  GameSequenceRecord sequence;
  RunStateRecord run;
  Alien aliens[kAlienPoolSize];
  AlienShot alienShots[kAlienShotPoolSize];
  HeroShot heroShots[kHeroShotPoolSize];
  Bonus shells[kBonusPoolSize];
  Particle particles[kParticlePoolSize];
  ScorePopup popups[kScorePopupPoolSize];
  TrailPuff trail[kHeroTrailSize];
  BackdropPoint backdrop[kBackdropRows][kBackdropColumns];
  uint32_t random;
  int flips;
};

void Save(Snapshot &s) {
  s.game = GameState;
  s.sequence = GameSequence;
  s.run = RunState;
  std::memcpy(s.aliens, AlienPool, sizeof AlienPool);
  std::memcpy(s.alienShots, AlienShotPool, sizeof AlienShotPool);
  std::memcpy(s.heroShots, HeroShotPool, sizeof HeroShotPool);
  std::memcpy(s.shells, BonusPool, sizeof BonusPool);
  std::memcpy(s.particles, ParticlePool, sizeof ParticlePool);
  std::memcpy(s.popups, ScorePopupPool, sizeof ScorePopupPool);
  std::memcpy(s.trail, HeroTrail, sizeof HeroTrail);
  std::memcpy(s.backdrop, BackdropGrid, sizeof BackdropGrid);
  s.random = RandomState();
  s.flips = headless.flips;
}

void Restore(const Snapshot &s) {
  GameState = s.game;
  GameSequence = s.sequence;
  RunState = s.run;
  std::memcpy(AlienPool, s.aliens, sizeof AlienPool);
  std::memcpy(AlienShotPool, s.alienShots, sizeof AlienShotPool);
  std::memcpy(HeroShotPool, s.heroShots, sizeof HeroShotPool);
  std::memcpy(BonusPool, s.shells, sizeof BonusPool);
  std::memcpy(ParticlePool, s.particles, sizeof ParticlePool);
  std::memcpy(ScorePopupPool, s.popups, sizeof ScorePopupPool);
  std::memcpy(HeroTrail, s.trail, sizeof HeroTrail);
  std::memcpy(BackdropGrid, s.backdrop, sizeof BackdropGrid);
  SeedRandom(s.random);
  headless.flips = s.flips;
}

// FNV-1a over what decides the game: a try and the same move played for
// real must agree on it, or the snapshot misses something.
uint64_t GameHash() {
  uint64_t h = 1469598103934665603ull;
  auto add = [&h](const void *data, size_t size) {
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < size; i++) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  add(&GameState, sizeof GameState);
  add(AlienPool, sizeof AlienPool);
  add(AlienShotPool, sizeof AlienShotPool);
  add(HeroShotPool, sizeof HeroShotPool);
  add(BonusPool, sizeof BonusPool);
  const uint32_t random = RandomState();
  add(&random, sizeof random);
  return h;
}

// The moves tried: standing still, then the eight headings clockwise from up.
struct Move {
  bool left, up, down, right;
};
constexpr Move kMoves[] = {
    {false, false, false, false}, {false, true, false, false}, {false, true, false, true},
    {false, false, false, true},  {false, false, true, true},  {false, false, true, false},
    {true, false, true, false},   {true, false, false, false}, {true, true, false, false},
};
constexpr int kMoveCount = sizeof kMoves / sizeof kMoves[0];
constexpr int kMoveKeys[4] = {kKeyLeft, kKeyUp, kKeyDown, kKeyRight};
constexpr const char *kMoveKeyNames[4] = {"Left", "Up", "Down", "Right"};

struct Options {
  int enterFrame = 190;          // the menu frame of Enter: the game's seed (the test's)
  int wave = kWaveKindRows + 1;  // the wave to reach with every kind seen in it
  int step = 6;                  // frames a chosen move is played before the next choice
  int lookAhead = 40;            // frames each try runs
  const char *out = nullptr;
};

enum Mode { kWaiting, kLive, kTrying, kDone };

// Frames of the late wave played on once every kind has been on the field
// together.
constexpr int kFramesBeforeLeaving = 60;

struct Search {
  Options options;
  Mode mode = kWaiting;
  std::string script;  // the keys pressed for real, as script lines
  bool held[4] = {};   // the move keys held for real
  int liveFrames = 0;  // game frames played for real
  int leaveFrame = 0;  // the frame Escape is pressed; 0 until the goal is met
  // The try in progress.
  Snapshot saved;
  int savedArrived = 0;  // aliens on the field in the saved state
  // A try plays one move for a step, then another (the same, first) to the
  // end of the look ahead; pairs of two moves are tried only when every
  // move held alone loses a life.
  int tryFirst = 0, trySecond = 0, tryFrame = 0;
  double value[kMoveCount][kMoveCount];
  uint64_t hashAfterStep[kMoveCount];
  uint64_t expectedHash = 0;
  bool checkHash = false;
  // What the game has shown so far. Bit per kind: on the field in a wave >= options.wave; and all
  // together in one frame of such a wave (the first frame with the most kinds).
  uint32_t kindsSeen = 0, kindsTogether = 0;
  int bestWave = 0;
  int lastLives = 10;
  int tries = 0;
};

Search search;

void SetMoveKeys(const Move &m) {
  const bool keys[4] = {m.left, m.up, m.down, m.right};
  for (int i = 0; i < 4; i++) inputState.keys[kMoveKeys[i]] = keys[i];
}

// Holds the move for real from this frame's flip on, writing what changes.
void PlayForReal(const Move &m) {
  const bool keys[4] = {m.left, m.up, m.down, m.right};
  const int frame = HeadlessFrame();
  for (int i = 0; i < 4; i++) {
    if (keys[i] == search.held[i]) continue;
    search.script +=
        std::to_string(frame) + (keys[i] ? " down " : " up ") + kMoveKeyNames[i] + "\n";
    search.held[i] = keys[i];
  }
  SetMoveKeys(m);
}

float HeroCentreX() { return GameState.heroX + kShipTargetOffset; }
float HeroCentreY() { return GameState.heroY + kShipTargetOffset; }

// How bad the field looks for the ship as it stands: shots about to pass
// close, aliens close by, a corner.
double Danger() {
  const float hx = HeroCentreX(), hy = HeroCentreY();
  double danger = 0;
  for (const AlienShot &shot : AlienShotPool) {
    if (shot.active != 1) continue;
    // The shot's box is 11 pixels from its top-left; its closest pass by the
    // ship's centre within 40 frames.
    const float sx = shot.x + 5.5f - hx, sy = shot.y + 5.5f - hy;
    const float speed2 = shot.vx * shot.vx + shot.vy * shot.vy;
    float t = speed2 > 0 ? -(sx * shot.vx + sy * shot.vy) / speed2 : 0;
    if (t < 0) t = 0;
    if (t > 40) continue;
    const float px = sx + shot.vx * t, py = sy + shot.vy * t;
    const float miss = std::sqrt(px * px + py * py);
    if (miss < 24) danger += (24 - miss) * 60 * (1.0 - t / 50.0);
  }
  for (const Alien &alien : AlienPool) {
    if (alien.active != 1) continue;
    // An arriving alien lands at its spawn point less its arrival offset,
    // and counts the more the nearer it is to landing.
    const bool arriving = alien.arrivalProgress < 1.0f;
    const float x = arriving ? alien.x - alien.arrivalOffsetX : alien.x;
    const float y = arriving ? alien.y - alien.arrivalOffsetY : alien.y;
    const float dx = x + alien.width / 2 - hx, dy = y + alien.height / 2 - hy;
    const double gap = std::sqrt(double(dx) * dx + double(dy) * dy) - alien.hitRadius - 8;
    if (gap < 50) danger += (50 - gap) * (arriving ? 10 + 40 * alien.arrivalProgress : 40);
  }
  // The aimed shots meet where the ship stands, and by a border or in a
  // corner it has fewer ways out.
  const float cx = hx - 224, cy = hy - 224;
  danger += std::sqrt(cx * cx + cy * cy) * 2;
  for (float edge : {hx, hy, 448 + 30 - hx, 448 + 30 - hy}) {
    if (edge < 80) danger += (80 - edge) * (80 - edge) * 2;
  }
  return danger;
}

int ArrivedAliens() {
  int arrived = 0;
  for (const Alien &alien : AlienPool)
    arrived += alien.active == 1 && alien.arrivalProgress >= 1.0f;
  return arrived;
}

// A smart bomb is kept on the field (shells lie until taken) until there is
// a crowd for it to clear.
constexpr int kBombCrowd = 30;

int BombShells(const Bonus (&shells)[kBonusPoolSize]) {
  int bombs = 0;
  for (const Bonus &shell : shells) bombs += shell.active == 1 && shell.kind == kBonusSmartBomb;
  return bombs;
}

// How much the ship is drawn to the shell most worth going for: more the
// nearer it is and the more it matters; a bomb matters with the crowd.
double ShellPull() {
  const int arrived = ArrivedAliens();
  double best = 0;
  for (const Bonus &shell : BonusPool) {
    if (shell.active != 1) continue;
    double worth = 0;
    switch (shell.kind) {
      case kBonusPower:
        worth = 1.0;
        break;
      case kBonusSpeed:
        worth = GameState.heroSpeed < 3.0f ? 0.6 : 0;
        break;
      case kBonusLife:
        worth = GameState.lives < 10 ? 1.5 : 0;
        break;
      default:
        worth = arrived >= kBombCrowd ? arrived / 20.0 : 0;
        break;
    }
    const double dx = shell.x + 10 - HeroCentreX(), dy = shell.y + 9 - HeroCentreY();
    const double pull = worth * (700 - std::sqrt(dx * dx + dy * dy));
    if (pull > best) best = pull;
  }
  return best;
}

// The worth of the state a try ended in against the state it started from.
double TryValue(bool lifeLost) {
  const GameStateRecord &was = search.saved.game, &now = GameState;
  if (lifeLost) return -1e9 + search.tryFrame * 1e6;
  double value = now.score - was.score;
  // Energy taken off the aliens that were on the field: a kill in the
  // making counts before its points do.
  for (int i = 0; i < kAlienPoolSize; i++) {
    const Alien &before = search.saved.aliens[i], &after = AlienPool[i];
    if (before.active != 1 || before.arrivalProgress < 1.0f) continue;
    const bool same =
        after.active == 1 && after.kind == before.kind && after.arrivalProgress >= 1.0f;
    value += ((same ? before.energy - after.energy : before.energy)) * 40;
  }
  value += (now.shotPower - was.shotPower) * 8000;
  value += (now.heroSpeed - was.heroSpeed) * 6000;
  value += (now.lives - was.lives) * 30000;
  value -= Danger();
  value += ShellPull() * 3;
  // A bomb taken with hardly anything to clear is one less for later.
  if (BombShells(BonusPool) < BombShells(search.saved.shells) && search.savedArrived < kBombCrowd)
    value -= 20000;
  return value;
}

void Census() {
  if (GameState.wave > search.bestWave) {
    search.bestWave = GameState.wave;
    int aliens = 0;
    for (const Alien &alien : AlienPool) aliens += alien.active == 1;
    std::fprintf(stderr, "frame %d: wave %d, score %d, lives %d, power %g, speed %g, %d aliens\n",
                 HeadlessFrame(), GameState.wave, GameState.score, GameState.lives,
                 GameState.shotPower, GameState.heroSpeed, aliens);
  }
  if (GameState.wave < search.options.wave) return;
  uint32_t kinds = 0;
  for (const Alien &alien : AlienPool) {
    if (alien.active == 1 && alien.arrivalProgress >= 1.0f) kinds |= 1u << alien.kind;
  }
  search.kindsSeen |= kinds;
  if (__builtin_popcount(kinds) > __builtin_popcount(search.kindsTogether))
    search.kindsTogether = kinds;
}

void StartTry(int first, int second) {
  search.tryFirst = first;
  search.trySecond = second;
  search.tryFrame = 0;
  SetMoveKeys(kMoves[first]);
}

// The next try after (first, second), or false when all are done: the nine
// moves held alone, then, if each of them loses a life, every pair.
bool NextTry(int first, int second) {
  if (first == second && first + 1 < kMoveCount) {
    StartTry(first + 1, first + 1);
    return true;
  }
  if (first == second) {
    double best = -1e300;
    for (int m = 0; m < kMoveCount; m++) best = std::max(best, search.value[m][m]);
    if (best > -1e8) return false;
    first = 0;
    second = -1;
  }
  for (;;) {
    if (++second == kMoveCount) {
      second = 0;
      if (++first == kMoveCount) return false;
    }
    if (second != first) break;
  }
  StartTry(first, second);
  return true;
}

// Called after every flip: the real game's frames and the tries' alike.
void OnFlip() {
  Search &s = search;
  const bool inGame = spritesPicture != nullptr;
  switch (s.mode) {
    case kWaiting:
      // The tries would fill the recording with frames never played (the
      // entry routine turns it on before the menu's first frame).
      RecordingEnable(false);
      if (!inGame) return;
      s.script += std::to_string(HeadlessFrame()) + " down Space\n";
      inputState.keys[kKeySpace] = true;
      s.mode = kLive;
      [[fallthrough]];
    case kLive:
      Census();
      if (GameState.lives < s.lastLives)
        std::fprintf(stderr, "frame %d: a life lost, %d left\n", HeadlessFrame(), GameState.lives);
      s.lastLives = GameState.lives;
      if (s.leaveFrame == 0 && GameState.wave >= s.options.wave &&
          s.kindsTogether == (1u << kAlienKindCount) - 1) {
        // Every kind on the field at once: a little more of it, then away.
        s.leaveFrame = HeadlessFrame() + kFramesBeforeLeaving;
      }
      if (s.leaveFrame > 0 && HeadlessFrame() >= s.leaveFrame) {
        s.script += std::to_string(HeadlessFrame()) + " tap Escape\n";
        inputState.keys[kKeyEscape] = true;
        s.mode = kDone;
        return;
      }
      if (GameState.lives <= 0) {
        std::fprintf(stderr, "frame %d: the game is over at wave %d\n", HeadlessFrame(),
                     GameState.wave);
        std::exit(1);
      }
      if (s.liveFrames++ % s.options.step != 0) return;
      if (s.checkHash && GameHash() != s.expectedHash) {
        std::fprintf(stderr, "frame %d: the move played for real parted from its try\n",
                     HeadlessFrame());
        std::exit(1);
      }
      Save(s.saved);
      s.savedArrived = ArrivedAliens();
      s.tries++;
      s.mode = kTrying;
      for (auto &row : s.value) {
        for (double &v : row) v = -1e300;
      }
      StartTry(0, 0);
      return;
    case kTrying: {
      s.tryFrame++;
      if (s.tryFrame == s.options.step) {
        // Both moves of a pair start alike: the same state after the step.
        s.hashAfterStep[s.tryFirst] = GameHash();
        SetMoveKeys(kMoves[s.trySecond]);
      }
      const bool lifeLost = GameState.lives < s.saved.game.lives;
      if (!lifeLost && s.tryFrame < s.options.lookAhead) return;
      s.value[s.tryFirst][s.trySecond] = TryValue(lifeLost);
      // A try cut short by a lost life never reached its step's end.
      if (s.tryFrame < s.options.step) s.hashAfterStep[s.tryFirst] = 0;
      Restore(s.saved);
      if (NextTry(s.tryFirst, s.trySecond)) return;
      int best = 0;
      double bestValue = -1e300;
      for (int a = 0; a < kMoveCount; a++) {
        for (int b = 0; b < kMoveCount; b++) {
          if (s.value[a][b] > bestValue) {
            bestValue = s.value[a][b];
            best = a;
          }
        }
      }
      PlayForReal(kMoves[best]);
      s.expectedHash = s.hashAfterStep[best];
      s.checkHash = s.expectedHash != 0;
      s.mode = kLive;
      return;
    }
    case kDone:
      inputState.keys[kKeyEscape] = false;
      if (!inGame) gameWindow->Terminate();
      return;
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: quilbara-late-wave-search [--enter FRAME] [--wave N] [--step N] "
               "[--look-ahead N] [--out FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  Options &o = search.options;
  for (int i = 1; i < argc; i += 2) {
    const char *arg = argv[i];
    const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!value) return Usage();
    if (std::strcmp(arg, "--enter") == 0) {
      o.enterFrame = std::atoi(value);
    } else if (std::strcmp(arg, "--wave") == 0) {
      o.wave = std::atoi(value);
    } else if (std::strcmp(arg, "--step") == 0) {
      o.step = std::atoi(value);
    } else if (std::strcmp(arg, "--look-ahead") == 0) {
      o.lookAhead = std::atoi(value);
    } else if (std::strcmp(arg, "--out") == 0) {
      o.out = value;
    } else {
      return Usage();
    }
  }
  if (o.enterFrame < 1 || o.wave < 1 || o.step < 1 || o.lookAhead < o.step) return Usage();

  char home[] = "/tmp/quilbara-late-wave-XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  unsetenv("XDG_CONFIG_HOME");
  ResetProgramState();
  SeedRandom(0);
  HeadlessReset();
  const std::string enter = std::to_string(o.enterFrame) + " tap Enter\n";
  HeadlessLoadScript(enter.c_str());
  search.script = enter;
  HeadlessSetFlipHook(OnFlip);
  GameEntry();
  HeadlessSetFlipHook(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);

  std::fprintf(stderr, "wave %d, score %d, lives %d, %d choices, kinds %03x, together %03x\n",
               search.bestWave, GameState.score, GameState.lives, search.tries, search.kindsSeen,
               search.kindsTogether);
  if (search.mode != kDone) return 1;
  std::FILE *out = o.out ? std::fopen(o.out, "w") : stdout;
  if (!out) return 1;
  // The first line is the run: the frames to play and the frames whose
  // draws are traced (the late wave's last second before Escape).
  std::fprintf(out,
               "# frames %d ops %d:%d\n"
               "# A game into wave %d with every alien kind on the field together, found by\n"
               "# quilbara-late-wave-search --enter %d --wave %d --step %d --look-ahead %d\n",
               search.leaveFrame + 40, search.leaveFrame - 70, search.leaveFrame, o.wave,
               o.enterFrame, o.wave, o.step, o.lookAhead);
  std::fputs(search.script.c_str(), out);
  if (out != stdout) std::fclose(out);
  return 0;
}
