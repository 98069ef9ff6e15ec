#include "soak/soak_bot.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "aliens/alien.h"
#include "aliens/alien_shots.h"
#include "base/run_state.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/backdrop.h"
#include "game/bonus.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "game/random.h"
#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "kit/input.h"
#include "kit/internal/input_state.h"
#include "shell/entry.h"
#include "shell/menu.h"
#include "shell/profile.h"
#include "support/program_state.h"
#include "support/test_support.h"

namespace {

// Everything the bot keeps between two flips.
struct Bot {
  SoakOptions options;
  SoakResult result;
  uint64_t rng;

  bool wasInGame;
  int lastMenuKeyFrame;      // the menu gets one key message every few frames
  int moveFramesLeft;        // frames until the next change of course
  int course;                // Course, below
  bool keys[4];              // Left, Up, Down, Right held for the current course
  int fireKey;               // the fire key held, or -1
  int gameFrames;            // frames of the current game so far
  int nextPauseFrame;        // gameFrames at which the next pause starts
  int unpauseFrame;          // flip at which the current pause ends, -1 when not paused
  GameStateRecord previous;  // last frame's state, for the score and the pickups
};

Bot bot;

uint32_t BotRandom() {
  bot.rng = bot.rng * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<uint32_t>(bot.rng >> 33);
}

int BotRange(int n) { return static_cast<int>(BotRandom() % static_cast<uint32_t>(n)); }

void Fail(const char *format, ...) {
  if (!bot.result.failure.empty()) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  bot.result.failure = "frame " + std::to_string(HeadlessFrame()) + ": " + text;
  // No point playing on: the run ends at the next flip.
  gameWindow->Terminate();
}

bool Finite(double v) { return std::isfinite(v); }

// --- checks ------------------------------------------------------------------

void CheckGameState() {
  const GameStateRecord &g = GameState;
  const float values[] = {g.waveTimer, g.heroX,    g.heroY,     g.heroAngle, g.heroTargetAngle,
                          g.heroVelX,  g.heroVelY, g.shotPower, g.heroSpeed, g.hitFlash};
  for (float v : values) {
    if (!Finite(v)) return Fail("GameState holds a non-finite value");
  }
  if (g.lives < 0 || g.lives > 10) return Fail("lives %d", g.lives);
  if (g.lives > 0 && (g.heroX < 0 || g.heroX > 448 || g.heroY < 0 || g.heroY > 448))
    return Fail("ship at %g, %g", g.heroX, g.heroY);
  if (g.score < bot.previous.score)
    return Fail("score fell from %d to %d", bot.previous.score, g.score);
  if (g.waveTimer < 0 || g.waveTimer > 100) return Fail("wave timer %g", g.waveTimer);
  if (g.fireDelay < 5) return Fail("fire delay %d", g.fireDelay);
  if (g.heroSpeed > 3.0f) return Fail("hero speed %g", g.heroSpeed);
  if (g.heroHeading < 0 || g.heroHeading > 7) return Fail("heading %d", g.heroHeading);
}

// Counts the live slots of every pool and checks each live record.
void CheckPools() {
  int aliens = 0, alienShots = 0, heroShots = 0, bonuses = 0, particles = 0, popups = 0, trail = 0;
  for (const Alien &a : AlienPool) {
    if (a.active != 1) continue;
    aliens++;
    const double values[] = {a.x,
                             a.y,
                             a.vx,
                             a.vy,
                             a.targetX,
                             a.targetY,
                             a.angle,
                             a.spin,
                             a.timer,
                             a.alpha,
                             a.energy,
                             a.arrivalProgress,
                             a.curveStart.x,
                             a.curveStart.y,
                             a.curveControl.x,
                             a.curveControl.y,
                             a.curveEnd.x,
                             a.curveEnd.y,
                             a.hitFlash,
                             a.hitRadius};
    for (double v : values) {
      if (!Finite(v)) return Fail("alien of kind %d holds a non-finite value", a.kind);
    }
    if (a.kind < 0 || a.kind > 11) return Fail("alien kind %d", a.kind);
    if (a.arrivalProgress < 0 || a.arrivalProgress > 1)
      return Fail("arrival %g", a.arrivalProgress);
  }
  for (const AlienShot &s : AlienShotPool) {
    if (s.active != 1) continue;
    alienShots++;
    if (!Finite(s.x) || !Finite(s.y) || !Finite(s.vx) || !Finite(s.vy))
      return Fail("alien shot holds a non-finite value");
    if (s.look < 0 || s.look > 2) return Fail("alien shot look %d", s.look);
  }
  for (const HeroShot &s : HeroShotPool) {
    if (s.active != 1) continue;
    heroShots++;
    if (!Finite(s.x) || !Finite(s.y) || !Finite(s.vx) || !Finite(s.vy) || !Finite(s.rotation))
      return Fail("hero shot holds a non-finite value");
  }
  for (const Bonus &b : BonusPool) {
    if (b.active != 1) continue;
    bonuses++;
    if (!Finite(b.pulse) || !Finite(b.flash)) return Fail("shell holds a non-finite value");
    if (b.kind < 0 || b.kind > 3) return Fail("shell kind %d", b.kind);
  }
  for (const Particle &p : ParticlePool) {
    if (!(p.life > 0)) continue;
    particles++;
    if (!Finite(p.x) || !Finite(p.y) || !Finite(p.vx) || !Finite(p.vy) || !Finite(p.life))
      return Fail("particle holds a non-finite value");
  }
  for (const ScorePopup &p : ScorePopupPool) {
    if (!(p.life > 0)) continue;
    popups++;
    if (!Finite(p.x) || !Finite(p.y) || !Finite(p.life))
      return Fail("popup holds a non-finite value");
  }
  for (const TrailPuff &p : HeroTrail) {
    if (!(p.life > 0)) continue;
    trail++;
    if (!Finite(p.x) || !Finite(p.y) || !Finite(p.life))
      return Fail("trail puff holds a non-finite value");
  }
  for (const auto &row : BackdropGrid) {
    for (const BackdropPoint &p : row) {
      if (!Finite(p.phase) || !Finite(p.shade) || !Finite(p.srcX) || !Finite(p.srcY) ||
          !Finite(p.dstX) || !Finite(p.dstY))
        return Fail("backdrop point holds a non-finite value");
    }
  }
  // A count can only exceed its pool if something wrote past it; the
  // sanitizer build sees that too, these catch it in the plain build.
  if (aliens > kAlienPoolSize || alienShots > kAlienShotPoolSize || heroShots > kHeroShotPoolSize ||
      bonuses > kBonusPoolSize || particles > kParticlePoolSize || popups > kScorePopupPoolSize ||
      trail > kHeroTrailSize)
    return Fail("a pool holds more than its size");
  SoakResult &r = bot.result;
  if (aliens > r.maxAliens) r.maxAliens = aliens;
  if (alienShots > r.maxAlienShots) r.maxAlienShots = alienShots;
  if (heroShots > r.maxHeroShots) r.maxHeroShots = heroShots;
  if (bonuses > r.maxBonuses) r.maxBonuses = bonuses;
  if (particles > r.maxParticles) r.maxParticles = particles;
  if (popups > r.maxPopups) r.maxPopups = popups;
  if (trail > r.maxTrail) r.maxTrail = trail;
}

// A shell taking effect shows in the state: more power, more speed (or the
// speed points growing at full speed), one more life.
void CountPickups() {
  const GameStateRecord &now = GameState, &was = bot.previous;
  if (now.shotPower > was.shotPower) bot.result.shellsCollected++;
  if (now.heroSpeed > was.heroSpeed || now.speedBonusValue > was.speedBonusValue)
    bot.result.shellsCollected++;
  if (!bot.options.keepLives && now.lives > was.lives) bot.result.shellsCollected++;
}

// --- the hash ----------------------------------------------------------------

struct Hasher {
  uint64_t h = 1469598103934665603ull;
  template <typename T>
  void Add(const T &value) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&value);
    for (size_t i = 0; i < sizeof value; i++) h = (h ^ bytes[i]) * 1099511628211ull;
  }
  // Each in turn, as one Add apiece.
  template <typename T, typename... More>
  void Add(const T &value, const More &...more) {
    Add(value);
    (Add(more), ...);
  }
};

// Field by field, live slots only: padding and the leftovers in free slots
// say nothing about the game.
uint64_t StateHash() {
  Hasher h;
  const GameStateRecord &g = GameState;
  h.Add(g.score);
  h.Add(g.wave);
  h.Add(g.lives);
  h.Add(g.waveTimer);
  h.Add(g.backdropIndex);
  h.Add(g.heroX);
  h.Add(g.heroY);
  h.Add(g.heroAngle);
  h.Add(g.heroHeading);
  h.Add(g.heroTargetHeading);
  h.Add(g.heroTargetAngle);
  h.Add(g.heroVelX);
  h.Add(g.heroVelY);
  h.Add(g.shotPower);
  h.Add(g.fireDelay);
  h.Add(g.heroSpeed);
  h.Add(g.hitFlash);
  h.Add(g.nextShellScore);
  h.Add(g.shellScoreStep);
  h.Add(g.speedBonusValue);
  h.Add(g.spawnOdds);
  h.Add(g.fireOdds);
  h.Add(g.kindRow);
  h.Add(RandomState());
  for (int i = 0; i < kAlienPoolSize; i++) {
    const Alien &a = AlienPool[i];
    if (a.active != 1) continue;
    h.Add(i, a.kind, a.arrivalProgress, a.x, a.y, a.vx, a.vy, a.angle, a.energy, a.timer, a.alpha,
          a.targetX, a.targetY, a.curveEnd.x, a.curveEnd.y);
  }
  for (int i = 0; i < kAlienShotPoolSize; i++) {
    const AlienShot &s = AlienShotPool[i];
    if (s.active != 1) continue;
    h.Add(i, s.x, s.y, s.vx, s.vy, s.look);
  }
  for (int i = 0; i < kHeroShotPoolSize; i++) {
    const HeroShot &s = HeroShotPool[i];
    if (s.active != 1) continue;
    h.Add(i, s.x, s.y, s.vx, s.vy, s.rotation);
  }
  for (int i = 0; i < kBonusPoolSize; i++) {
    const Bonus &b = BonusPool[i];
    if (b.active != 1) continue;
    h.Add(i, b.x, b.y, b.kind, b.pulse, b.flash);
  }
  for (int i = 0; i < kParticlePoolSize; i++) {
    const Particle &p = ParticlePool[i];
    if (!(p.life > 0)) continue;
    h.Add(i, p.x, p.y, p.vx, p.vy, p.life);
  }
  for (int i = 0; i < kScorePopupPoolSize; i++) {
    const ScorePopup &p = ScorePopupPool[i];
    if (!(p.life > 0)) continue;
    h.Add(i, p.x, p.y, p.life, p.value);
  }
  for (int i = 0; i < kHeroTrailSize; i++) {
    const TrailPuff &p = HeroTrail[i];
    if (!(p.life > 0)) continue;
    h.Add(i, p.x, p.y, p.life);
  }
  h.Add(RunState.fireCooldown);
  h.Add(RunState.lifeBonusValue);
  for (int i = 0; i <= kHighScoreRows; i++) {
    h.Add(profile.scores[i]);
    h.Add(profile.waves[i]);
  }
  return h.h;
}

// --- playing -----------------------------------------------------------------

void ReleaseAll() {
  for (int key :
       {kKeyLeft, kKeyUp, kKeyDown, kKeyRight, kKeySpace, kKeyLCtrl, kKeyZ, kKeyU, kKeyEscape}) {
    inputState.keys[key] = false;
  }
}

void PressMenuKey(int key) {
  EventQueuePush(KitEvent{kKitEventKeyDown, key});
  bot.lastMenuKeyFrame = HeadlessFrame();
}

// Back to Play, then Enter.
void MenuStep() {
  ReleaseAll();
  inputState.keys[kKeyP] = false;
  if (HeadlessFrame() - bot.lastMenuKeyFrame < 8 + BotRange(8)) return;
  PressMenuKey(RunState.menuSelection == 0 ? kKeyEnter : kKeyUp);
}

// P is held for one frame; the wait for its release inside the pause takes
// the scripted release at once, as a real key would come up.
void PressP() {
  inputState.keys[kKeyP] = true;
  const std::string release = std::to_string(HeadlessFrame() + 1) + " up P\n";
  HeadlessLoadScript(release.c_str());
}

// Holds the keys that point the ship from its centre toward (x, y), or away
// from it; within 3 pixels on an axis that axis is left alone.
void SteerToward(float x, float y, bool away) {
  float dx = x - (GameState.heroX + 17), dy = y - (GameState.heroY + 15);
  if (away) {
    dx = -dx;
    dy = -dy;
  }
  bot.keys[0] = dx < -3;
  bot.keys[3] = dx > 3;
  bot.keys[1] = dy < -3;
  bot.keys[2] = dy > 3;
}

// The nearest live shell or arrived alien to the ship, by centre, or false.
bool NearestShell(float *x, float *y) {
  float best = 1e30f;
  const float heroX = GameState.heroX + 17, heroY = GameState.heroY + 15;
  for (const Bonus &b : BonusPool) {
    if (b.active != 1) continue;
    const float dx = b.x + 10 - heroX, dy = b.y + 9 - heroY;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      *x = b.x + 10.0f;
      *y = b.y + 9.0f;
    }
  }
  return best < 1e30f;
}

bool NearestAlien(float *x, float *y, float *distance) {
  float best = 1e30f;
  const float heroX = GameState.heroX + 17, heroY = GameState.heroY + 15;
  for (const Alien &a : AlienPool) {
    if (a.active != 1 || a.arrivalProgress < 1.0f) continue;
    const float cx = a.x + a.width / 2, cy = a.y + a.height / 2;
    const float dx = cx - heroX, dy = cy - heroY;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      *x = cx;
      *y = cy;
    }
  }
  *distance = std::sqrt(best);
  return best < 1e30f;
}

// What the ship does until the next change of course.
enum Course { kCourseFixed, kCourseShell, kCourseAttack, kCourseRetreat };

void NewCourse() {
  bot.moveFramesLeft = 10 + BotRange(50);
  const int pick = BotRange(8);
  bot.course = pick < 2 ? kCourseFixed : pick < 4 ? kCourseShell : kCourseAttack;
  const int direction = BotRange(9);  // 8 ways or drifting
  bot.keys[0] = direction == 1 || direction == 2 || direction == 3;
  bot.keys[3] = direction == 5 || direction == 6 || direction == 7;
  bot.keys[1] = direction == 1 || direction == 8 || direction == 7;
  bot.keys[2] = direction == 3 || direction == 4 || direction == 5;
  static const int kFireKeys[] = {kKeySpace, kKeyLCtrl, kKeyZ};
  bot.fireKey = BotRange(6) == 0 ? -1 : kFireKeys[BotRange(3)];
}

// Charges the nearest alien firing (the shots leave along the heading), and
// backs off once it is close; goes for the nearest shell when told to.
void FollowCourse() {
  float x = 0, y = 0, distance = 0;  // read only once a Nearest* finder has set them
  switch (bot.course) {
    case kCourseShell:
      if (NearestShell(&x, &y))
        SteerToward(x, y, false);
      else
        bot.course = kCourseAttack;
      break;
    case kCourseAttack:
      if (NearestAlien(&x, &y, &distance)) {
        if (distance < 70) {
          bot.course = kCourseRetreat;
          bot.moveFramesLeft = 15 + BotRange(20);
        }
        SteerToward(x, y, distance < 70);
      }
      break;
    case kCourseRetreat:
      if (NearestAlien(&x, &y, &distance)) SteerToward(x, y, true);
      break;
    default:
      break;
  }
  // A shot about to land is dodged, whatever the course.
  const float heroX = GameState.heroX + 17, heroY = GameState.heroY + 15;
  for (const AlienShot &shot : AlienShotPool) {
    if (shot.active != 1) continue;
    const float dx = heroX - (shot.x + 6), dy = heroY - (shot.y + 6);
    if (dx * dx + dy * dy > 45 * 45 || dx * shot.vx + dy * shot.vy <= 0) continue;
    // Sideways to the shot's flight, on the side the ship already is.
    const float side = dx * shot.vy - dy * shot.vx > 0 ? 1.0f : -1.0f;
    SteerToward(heroX + side * shot.vy * 10, heroY - side * shot.vx * 10, false);
    break;
  }
}

void GameStep() {
  if (bot.unpauseFrame >= 0) {
    // Paused: nothing to do but wait, then press P again.
    if (HeadlessFrame() >= bot.unpauseFrame) {
      bot.unpauseFrame = -1;
      PressP();
    }
    return;
  }
  inputState.keys[kKeyP] = false;
  bot.gameFrames++;

  if (--bot.moveFramesLeft <= 0) NewCourse();
  FollowCourse();
  ReleaseAll();
  const int directions[4] = {kKeyLeft, kKeyUp, kKeyDown, kKeyRight};
  for (int i = 0; i < 4; i++) inputState.keys[directions[i]] = bot.keys[i];
  if (bot.fireKey >= 0) inputState.keys[bot.fireKey] = true;
  inputState.keys[kKeyU] = BotRange(200) == 0;

  if (bot.options.pauseEvery > 0 && bot.gameFrames >= bot.nextPauseFrame) {
    bot.nextPauseFrame =
        bot.gameFrames + bot.options.pauseEvery / 2 + BotRange(bot.options.pauseEvery);
    bot.unpauseFrame = HeadlessFrame() + 1 + 10 + BotRange(60);
    bot.result.pauses++;
    PressP();
  }
}

void OnFlip() {
  soakBotBusy = true;
  SoakResult &r = bot.result;
  r.framesRun = HeadlessFrame();
  const bool inGame = SoakInGame();

  if (inGame && !bot.wasInGame) {
    r.games++;
    bot.gameFrames = 0;
    bot.unpauseFrame = -1;
    bot.moveFramesLeft = 0;
    bot.nextPauseFrame = bot.options.firstPause > 0   ? bot.options.firstPause
                         : bot.options.pauseEvery > 0 ? BotRange(bot.options.pauseEvery) + 1
                                                      : 0;
    bot.previous = GameState;
  }
  CheckPools();
  if (inGame) {
    if (GameState.lives == 0 && bot.previous.lives > 0) r.gameOvers++;
    CheckGameState();
    CountPickups();
    if (GameState.score > r.bestScore) r.bestScore = GameState.score;
    if (GameState.wave > r.bestWave) r.bestWave = GameState.wave;
    if (bot.options.keepLives) GameState.lives = 10;
    bot.previous = GameState;
    GameStep();
  } else {
    bot.unpauseFrame = -1;
    MenuStep();
  }
  bot.wasInGame = inGame;

  soakBotBusy = false;
  if (bot.options.afterFrame) bot.options.afterFrame();
  if (r.framesRun >= bot.options.frames) gameWindow->Terminate();
}

// The records a process starts with; a game resets most of them, the rest
// live for the whole run.
void ResetProcess() {
  ResetProgramState();
  SeedRandom(0);
  HeadlessReset();
}

}  // namespace

bool soakBotBusy = false;

int SoakGameFrames() { return bot.gameFrames; }

bool SoakInGame() { return spritesPicture != nullptr; }

bool SoakPaused() { return std::strcmp(HeadlessScreen(), "pause") == 0; }

int SoakFrames(int fallback) {
  const char *text = std::getenv("QUILBARA_SOAK_FRAMES");
  if (!text || !*text) return fallback;
  const int frames = std::atoi(text);
  return frames > 0 ? frames : fallback;
}

SoakResult RunSoak(const SoakOptions &options) {
  const std::string home = MakeTempFolder();
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  ResetProcess();

  bot = Bot{};
  bot.options = options;
  bot.rng = options.seed * 0x9E3779B97F4A7C15ull + 1;
  bot.lastMenuKeyFrame = 0;
  bot.unpauseFrame = -1;

  HeadlessSetFlipHook(OnFlip);
  bot.result.exitStatus = GameEntry();
  HeadlessSetFlipHook(nullptr);
  bot.result.finalHash = StateHash();

  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return bot.result;
}
