/*
 * Prepares repeatable game fields for the benchmarks and draws single frames of the game or menu
 * from them. A fill starts from a new game, fixes the random seed, writes the global pools and
 * GameState directly, then copies the result into one static record. A restore copies that record
 * back over the same globals, so a frame can change the field freely and be run again. Window and
 * pictures must be loaded before a frame is drawn, and the steady fill draws frames itself, so it
 * needs them too.
 */
#include "common/frame_setup.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "aliens/alien.h"
#include "aliens/alien_kinds.h"
#include "aliens/alien_pass.h"
#include "aliens/alien_shots.h"
#include "aliens/spawn_director.h"
#include "base/run_state.h"
#include "base/sound_bank.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/atlas.h"
#include "game/backdrop.h"
#include "game/bonus.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "game/hud.h"
#include "game/random.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/input_state.h"
#include "kit/system.h"
#include "shell/entry.h"
#include "shell/menu.h"
#include "shell/title_ripple.h"

// The field as BenchFillWorstField or BenchFillSteadyField left it, put back
// before every timed frame so each one does the same work.
struct SavedField {
  Alien aliens[kAlienPoolSize];
  AlienShot alienShots[kAlienShotPoolSize];
  HeroShot heroShots[kHeroShotPoolSize];
  Particle particles[kParticlePoolSize];
  Bonus shells[kBonusPoolSize];
  ScorePopup popups[kScorePopupPoolSize];
  TrailPuff trail[kHeroTrailSize];
  BackdropPoint backdrop[kBackdropRows][kBackdropColumns];
  GameStateRecord state;
  // The one value kept from RunState; the rest of the run record is not restored.
  int32_t cooldown;
  uint32_t random;
};
// There is one record, so each fill or save replaces the field before it.
static SavedField saved;

static KGraphic *LoadPicture(const char *path) {
  KGraphic *picture = new KGraphic;
  picture->LoadPicture(SystemTools::MakeFilePath(path), true, true);
  return picture;
}

// A non-null gameWindow marks the kit as open, which makes repeat calls cheap. After a failed
// Create the pointer goes back to null, so a later call tries again instead of reporting success.
bool BenchOpenKit() {
  if (gameWindow) return true;
  SystemTools::InitProgramFolder();
  gameWindow = new GameWindow;
  if (!gameWindow->Create(480, 480, 16, true, "Quilbara")) {
    delete gameWindow;
    gameWindow = nullptr;
    return false;
  }
  SoundBankLoad();
  return true;
}

void BenchLoadGamePictures() {
  if (spritesPicture) return;
  GameLoadPictures();
}

void BenchLoadMenuPicture() {
  if (menuPicture) return;
  menuPicture = LoadPicture("data\\menu.tga");
  menuPicture->SetSmoothing(true);
  TitleRippleInit();
}

int BenchLoadAndFreePictures() {
  static const char *const kPictures[] = {"data\\menu.tga", "data\\sprites.tga",
                                          "data\\background1.tga", "data\\background2.tga"};
  int loaded = 0;
  for (const char *path : kPictures) {
    // Declared inside the loop so that each picture is destroyed before the next one loads; at
    // most one is held at a time.
    KGraphic picture;
    loaded += picture.LoadPicture(SystemTools::MakeFilePath(path), true, true);
  }
  return loaded;
}

void BenchNewGame() {
  NewGameReset();
  std::memset(ParticlePool, 0, sizeof ParticlePool);
  RunReset();
}

// The sizes come from the record's arrays, which share their size constants with the pools. State
// added to the field needs a member in SavedField and a copy both here and in BenchRestoreField,
// or it will drift from frame to frame.
void BenchSaveField() {
  std::memcpy(saved.aliens, AlienPool, sizeof saved.aliens);
  std::memcpy(saved.alienShots, AlienShotPool, sizeof saved.alienShots);
  std::memcpy(saved.heroShots, HeroShotPool, sizeof saved.heroShots);
  std::memcpy(saved.particles, ParticlePool, sizeof saved.particles);
  std::memcpy(saved.shells, BonusPool, sizeof saved.shells);
  std::memcpy(saved.popups, ScorePopupPool, sizeof saved.popups);
  std::memcpy(saved.trail, HeroTrail, sizeof saved.trail);
  std::memcpy(saved.backdrop, BackdropGrid, sizeof saved.backdrop);
  saved.state = GameState;
  saved.cooldown = RunState.fireCooldown;
  saved.random = RandomState();
}

// The held keys are not part of the record: they stay as the last fill or caller left them.
// Putting the random state back makes every replay draw the same numbers.
void BenchRestoreField() {
  std::memcpy(AlienPool, saved.aliens, sizeof saved.aliens);
  std::memcpy(AlienShotPool, saved.alienShots, sizeof saved.alienShots);
  std::memcpy(HeroShotPool, saved.heroShots, sizeof saved.heroShots);
  std::memcpy(ParticlePool, saved.particles, sizeof saved.particles);
  std::memcpy(BonusPool, saved.shells, sizeof saved.shells);
  std::memcpy(ScorePopupPool, saved.popups, sizeof saved.popups);
  std::memcpy(HeroTrail, saved.trail, sizeof saved.trail);
  std::memcpy(BackdropGrid, saved.backdrop, sizeof saved.backdrop);
  GameState = saved.state;
  RunState.fireCooldown = saved.cooldown;
  SeedRandom(saved.random);
}

void BenchSpawnArrived(Alien &alien, int kind) {
  // Ends only once the spawn draws the wanted kind, so GameState.wave must allow that kind before
  // the call. A negative kind accepts the first draw.
  do {
    AlienSpawn(alien);
  } while (kind >= 0 && alien.kind != kind);
  alien.arrivalProgress = 1.0f;
  alien.alpha = 1.0f;
}

const BenchFullField kBenchFieldEveryKind = {true, 2.0f, 0.0f, 5, 3};
const BenchFullField kBenchFieldAsSpawned = {false, 0.0f, 2.0f, 160, 200};

void BenchFillWorstField() { BenchFillWorstField(kBenchFieldEveryKind); }

void BenchFillWorstField(const BenchFullField &field) {
  BenchNewGame();
  GameState.wave = kWaveKindRows + 1;  // past the wave table: every kind equally likely
  GameState.kindRow = 12;
  GameState.waveTimer = 50.0f;
  GameState.hitFlash = 1.0f;  // the backdrop ripples, the ship glows
  GameState.nextShellScore = 1 << 30;
  GameState.spawnOdds = field.spawnOdds;
  GameState.fireOdds = field.fireOdds;
  SeedRandom(2024);

  const float heroCx = GameState.heroX + 15, heroCy = GameState.heroY + 15;
  for (int i = 0; i < kAlienPoolSize; ++i) {
    Alien &alien = AlienPool[i];
    BenchSpawnArrived(alien, field.everyKind ? i % kAlienKindCount : -1);
    alien.hitFlash = 1.0f;
    alien.energy = 1e9f;
    // 25 columns by 20 rows: slot 499 lands at x 24 * 17 = 408, y 19 * 11 = 209.
    alien.x = static_cast<float>(i % 25) * 17.0f;
    alien.y = static_cast<float>(i / 25) * 11.0f;
    // The curve flyers follow their leg from the new place.
    alien.curveStart = alien.curveControl = alien.curveEnd = DPoint{alien.x, alien.y};
    float dx = alien.x + alien.width / 2 - heroCx, dy = alien.y + alien.height / 2 - heroCy;
    // An alien whose centre is within its hit radius plus 40 of the ship's moves to the top edge,
    // keeping its x, because contact with the ship would free its slot.
    if (std::sqrt(dx * dx + dy * dy) < alien.hitRadius + 40) alien.y = 0;
  }
  // Shots flying from the aliens toward the ship would hit it within frames;
  // these start in rows well above it and the field is put back before it
  // gets there.
  for (int i = 0; i < kAlienShotPoolSize; ++i) {
    AlienShotPool[i] = AlienShot{1,
                                 static_cast<float>(i % 40) * 11.0f,
                                 static_cast<float>(i / 40) * 17.0f,
                                 field.shotVx,
                                 field.shotVy,
                                 i % 3};
  }
  for (int i = 0; i < kHeroShotPoolSize; ++i) {
    // Takes every fifth alien, so 100 shots reach slot 495 of 500; a larger shot pool would read
    // past the end. The aliens must already be in their final places.
    const Alien &target = AlienPool[i * 5];
    HeroShotPool[i] =
        HeroShot{1, target.x + target.width / 2, target.y + target.height / 2, 0, -5, 0};
  }
  for (int i = 0; i < kParticlePoolSize; ++i) {
    ParticlePool[i] = Particle{20.0f + static_cast<float>(i % 44) * 10.0f,
                               20.0f + static_cast<float>(i / 44) * 19.0f,
                               0.9f,
                               1.0f,
                               -1.0f,
                               120,
                               120,
                               123,
                               123};
  }
  for (int i = 0; i < kBonusPoolSize; ++i) {
    BonusPool[i] =
        Bonus{1, (i % 25) * 18, 400 + (i / 25) * 40, i % 4, 0.1f * i, i % 5 == 0 ? 1.0f : 0.0f};
  }
  for (int i = 0; i < kScorePopupPoolSize; ++i) {
    // Every fifth popup gets a negative value instead of a score, cycling through -1 to -4: slot 4
    // gives -1, slot 9 gives -2, slot 19 gives -4 and slot 24 gives -1 again.
    ScorePopupPool[i] =
        ScorePopup{static_cast<float>(i % 10) * 45.0f, static_cast<float>(i / 10) * 90.0f + 20.0f,
                   1.0f, i % 5 == 4 ? -(1 + (i / 5) % 4) : 12345 + i};
  }
  for (int i = 0; i < kHeroTrailSize; ++i) {
    HeroTrail[i] = TrailPuff{200.0f + static_cast<float>(i % 10) * 5.0f,
                             330.0f + static_cast<float>(i / 10) * 5.0f, 0.9f};
  }
  std::memset(inputState.keys, 0, sizeof inputState.keys);
  BenchSaveField();
}

// Counts aliens still warping in as well, since their slots are already active.
static int LiveAliens() {
  int n = 0;
  for (const Alien &alien : AlienPool) n += alien.active == 1;
  return n;
}

void BenchFillSteadyField() {
  BenchNewGame();
  SeedRandom(5150);
  // Waves 2 to 5 begin one after another on an empty field, with the
  // director's own odds, kind rows and backdrop turn.
  while (GameState.wave < 5) {
    GameState.waveTimer = 0.0f;
    SpawnDirectorStep();
  }
  // These start at arrival progress 0 and gain 0.01 a frame, so they need about 100 of the 172
  // frames below to arrive.
  for (int i = 0; i < 20; i++) AlienSpawn(AlienPool[i]);

  std::memset(inputState.keys, 0, sizeof inputState.keys);
  inputState.keys[kKeySpace] = true;
  static const int kWeave[4] = {kKeyLeft, kKeyUp, kKeyRight, kKeyDown};
  for (int frame = 0; frame < 172; frame++) {
    // A quarter-turn every 30 frames: the ship flies a small square.
    for (int key : kWeave) inputState.keys[key] = false;
    // Frames 0 to 29 hold left, 30 to 59 up, and so on; the last frame, 171, gives 171 / 30 = 5
    // and 5 % 4 = 1, so up is still held afterwards.
    inputState.keys[kWeave[(frame / 30) % 4]] = true;
    BenchGameFrame();
    // No flip happens in this loop, so the list is emptied by hand; otherwise the records of all
    // the frames would pile up.
    drawList.count = 0;
    GameState.lives = 10;
    for (Alien &alien : AlienPool) {
      // Counted again for each slot because every spawn changes the total; free slots are refilled
      // from the lowest up.
      if (LiveAliens() >= 20) break;
      if (alien.active != 1) AlienSpawn(alien);
    }
  }
  BenchSaveField();
}

void BenchFillShipField() {
  BenchNewGame();
  GameState.score = 1234567;
  GameState.waveTimer = 97.5f;  // the banner is showing
  GameState.heroHeading = 2;    // turning from right toward up-right
  GameState.heroAngle = 75.0f;
  SeedRandom(4242);
  for (int i = 0; i < kHeroShotPoolSize; i++) {
    // The angle steps down by 15 degrees from 360 to 15 and repeats every 24 shots, while the
    // places run along a diagonal from (20, 40) to about (456, 436).
    HeroShotPool[i] =
        HeroShot{1, 20.0f + 4.4f * i, 40.0f + 4.0f * i, 0.5f, -7.0f, 360.0f - 15.0f * (i % 24)};
  }
  for (int i = 0; i < kHeroTrailSize; i++) {
    HeroTrail[i] = TrailPuff{200.0f + i, 300.0f + (i % 10), 0.05f + 0.009f * i};
  }
  std::memset(inputState.keys, 0, sizeof inputState.keys);
  inputState.keys[kKeyRight] = true;
  inputState.keys[kKeyUp] = true;
  inputState.keys[kKeySpace] = true;
  BenchSaveField();
}

void BenchGameFrame() {
  gameWindow->ResetView();
  BackdropUpdate();
  GamePlaySteps();
  // At 0.05 a frame, the worst field's 50 would last 1000 frames; the clamp below stops the timer
  // at zero.
  GameState.waveTimer -= 0.05f;
  if (GameState.waveTimer < 0.0f) GameState.waveTimer = 0.0f;
  WaveBannerDraw(spritesPicture, GameState.waveTimer);
}

void BenchMenuFrame() {
  gameWindow->ResetView();
  // Seeds from the clock, so this frame's random draws differ between calls and the game's random
  // state is lost until the next restore or seed.
  SeedRandom(SystemTools::Milliseconds());
  // The title strips in place.
  MenuDrawTitle(1.0f);
  MenuDrawItems();
  const SpriteRect &footer = Sprite(kMenuFooter);
  menuPicture->DrawRegionTransformed(footer.x1, footer.y1, footer.x2, footer.y2, 109, 468, 0, 1,
                                     0.5f, false, false);
}

BenchLiveCounts BenchCountLive() {
  BenchLiveCounts n{};
  n.aliens = LiveAliens();
  for (const AlienShot &s : AlienShotPool) n.alienShots += s.active == 1;
  for (const HeroShot &s : HeroShotPool) n.heroShots += s.active == 1;
  for (const Particle &p : ParticlePool) n.particles += p.life > 0.0f;
  for (const Bonus &b : BonusPool) n.shells += b.active == 1;
  for (const ScorePopup &p : ScorePopupPool) n.popups += p.life > 0.0f;
  for (const TrailPuff &t : HeroTrail) n.trail += t.life > 0.0f;
  return n;
}

// Walks the list once and starts a new run whenever an op cannot join the open one. Only
// neighbours merge, as drawing order must hold: with equal blend and settings, fill, fill, line,
// picture A, A, B, A makes five runs.
int BenchDrawListRuns(bool print) {
  static const char *const kBlendNames[] = {"opaque", "normal", "add"};
  int runs = 0, first = 0;
  const DrawOp *open = nullptr;
  // Prints the run being closed, so it must be called before runs, first and open move on. With no
  // run open it prints nothing. The op count is the span of indices, including skipped ops that
  // lie inside it.
  auto report = [&](int end) {
    if (print && open) {
      std::fprintf(stderr, "run %3d: ops %4d..%4d (%4d) %-16s %-6s smooth=%d repeat=%d%s\n", runs,
                   first, end - 1, end - first, open->pic[0] ? open->pic : "(untextured)",
                   kBlendNames[open->blend % 3], open->smooth, open->repeat,
                   open->kind == kOpLine ? " lines" : "");
    }
  };
  for (int i = 0; i < drawList.count; ++i) {
    const DrawOp &op = drawList.ops[i];
    // Skipped ops do not close the open run, so matching ops on either side of a grab still share
    // one.
    if (op.kind == kOpGrab) continue;
    const bool untextured = op.kind == kOpFill || op.kind == kOpLine;
    if (!untextured && (op.texture == 0 || op.texWidth <= 0)) continue;
    bool same = open != nullptr && open->blend == op.blend &&
                (open->kind == kOpLine) == (op.kind == kOpLine);
    if (same) {
      const bool openUntextured = open->kind == kOpFill || open->kind == kOpLine;
      // Untextured ops ignore texture, smoothing and wrap; a textured op must match the open run
      // in all three.
      same = untextured ? openUntextured
                        : !openUntextured && open->texture == op.texture &&
                              open->smooth == op.smooth && open->repeat == op.repeat;
    }
    if (!same) {
      report(i);
      ++runs;
      first = i;
      open = &op;
    }
  }
  // Closes the last run, which no later op has ended; an empty list returns 0.
  report(drawList.count);
  return runs;
}
