// The heaviest game frame on the headless kit: every pool full (500 arrived
// aliens with their hit flash, 500 alien shots, 100 hero shots over the
// aliens, 1000 particles, 50 shells, 50 popups, 100 trail puffs). Each
// iteration restores the full pools (untimed) and runs one whole game frame
// in the game loop's order, flip included.
//
// Counters: allocs_per_frame (operator new calls inside the frame; must be 0),
// draw_ops (records in the frame's draw list) and gl_batches (the GL draw
// calls the SDL backend would issue for that list: a new batch whenever the
// texture, blending, filtering, wrap or line/quad kind changes); aliens_after
// and hero_shots_after show what the frame left of the full pools.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "aliens/alien.h"
#include "aliens/alien_pass.h"
#include "aliens/alien_shots.h"
#include "aliens/spawn_director.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/backdrop.h"
#include "game/bonus.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "game/hud.h"
#include "game/random.h"
#include "kit/draw_list.h"
#include "kit/graphics.h"
#include "kit/system.h"
#include "shell/entry.h"
#include "shell/sound_bank.h"

// Counting allocator (malloc and free behind it, which GCC cannot pair up with
// new and delete): only calls made while `counting` is set are counted.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocations{0};
static bool counting = false;

void *operator new(std::size_t size) {
  if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

// The full pools, made once and copied back before every frame.
static Alien fullAliens[kAlienPoolSize];
static AlienShot fullAlienShots[kAlienShotPoolSize];
static HeroShot fullHeroShots[kHeroShotPoolSize];
static Particle fullParticles[kParticlePoolSize];
static Bonus fullShells[kBonusPoolSize];
static ScorePopup fullPopups[kScorePopupPoolSize];
static TrailPuff fullTrail[kHeroTrailSize];
static GameStateRecord fullState;

static void GameStart() {
  SystemTools::InitProgramFolder();
  gameWindow = new GameWindow;
  gameWindow->Create(480, 480, 16, true, "Quilbara");
  SoundBankLoad();
  backdropPictures[0] = new KGraphic;
  backdropPictures[0]->LoadPicture(SystemTools::MakeFilePath("data\\background1.tga"), true, true);
  backdropPictures[1] = new KGraphic;
  backdropPictures[1]->LoadPicture(SystemTools::MakeFilePath("data\\background2.tga"), true, true);
  backdropPictures[0]->SetTextureRepeat(true);
  backdropPictures[1]->SetTextureRepeat(true);
  spritesPicture = new KGraphic;
  spritesPicture->LoadPicture(SystemTools::MakeFilePath("data\\sprites.tga"), true, true);
  spritesPicture->SetSmoothing(true);

  GameState = GameStateRecord{};
  GameState.lives = 10;
  GameState.wave = 14;  // every kind
  GameState.waveTimer = 50;
  GameState.heroX = 225;
  GameState.heroY = 320;
  GameState.shotPower = 1;
  GameState.fireDelay = 15;
  GameState.heroSpeed = 2;
  GameState.hitFlash = 1;  // the backdrop ripples
  GameState.nextShellScore = 1 << 30;
  GameState.shellScoreStep = 50;
  GameState.speedBonusValue = 50;
  GameState.spawnOdds = 160;
  GameState.fireOdds = 200;
  GameState.kindRow = 12;
  ShotPoolsReset();
  BackdropReset();
  PlayfieldReset();
  HeroTrailReset();
  SeedRandom(2024);

  float heroCx = GameState.heroX + 15, heroCy = GameState.heroY + 15;
  for (int i = 0; i < kAlienPoolSize; ++i) {
    Alien &alien = AlienPool[i];
    AlienSpawn(alien);
    alien.arrivalProgress = 1.0f;
    alien.alpha = 1.0f;
    alien.hitFlash = 1.0f;
    alien.energy = 1e9f;  // wounded by every shot, never killed
    alien.x = static_cast<float>(i % 25) * 17.0f;
    alien.y = static_cast<float>(i / 25) * 11.0f;
    // The curve flyers follow their leg from the new place, not from the
    // spawn point (which may lie on the ship).
    alien.curveStart = alien.curveControl = alien.curveEnd = DPoint{alien.x, alien.y};
    // Clear of the ship, so no contact ends one.
    float dx = alien.x + alien.width / 2 - heroCx, dy = alien.y + alien.height / 2 - heroCy;
    if (std::sqrt(dx * dx + dy * dy) < alien.hitRadius + 40) alien.y = 0;
  }
  for (int i = 0; i < kAlienShotPoolSize; ++i)
    AlienShotPool[i] = AlienShot{1, static_cast<float>(i % 40) * 11.0f,
                                 static_cast<float>(i / 40) * 17.0f, 0, 2, i % 3};
  for (int i = 0; i < kHeroShotPoolSize; ++i) {
    const Alien &target = AlienPool[i * 5];
    HeroShotPool[i] = HeroShot{1, target.x + target.width / 2, target.y + target.height / 2, 0,
                               -5, 0};
  }
  for (int i = 0; i < kParticlePoolSize; ++i)
    ParticlePool[i] = Particle{20.0f + static_cast<float>(i % 44) * 10.0f,
                               20.0f + static_cast<float>(i / 44) * 19.0f,
                               0.9f, 1.0f, -1.0f, 120, 120, 123, 123};
  for (int i = 0; i < kBonusPoolSize; ++i)
    BonusPool[i] = Bonus{1, (i % 25) * 18, 400 + (i / 25) * 40, i % 4, 0.1f * i,
                         i % 5 == 0 ? 1.0f : 0.0f};
  for (int i = 0; i < kScorePopupPoolSize; ++i)
    ScorePopupPool[i] = ScorePopup{static_cast<float>(i % 10) * 45.0f,
                                   static_cast<float>(i / 10) * 90.0f + 20.0f, 1.0f,
                                   i % 5 == 4 ? -(1 + (i / 5) % 4) : 12345 + i};
  for (int i = 0; i < kHeroTrailSize; ++i)
    HeroTrail[i] = TrailPuff{200.0f + static_cast<float>(i % 10) * 5.0f,
                             330.0f + static_cast<float>(i / 10) * 5.0f, 0.9f};

  std::memcpy(fullAliens, AlienPool, sizeof fullAliens);
  std::memcpy(fullAlienShots, AlienShotPool, sizeof fullAlienShots);
  std::memcpy(fullHeroShots, HeroShotPool, sizeof fullHeroShots);
  std::memcpy(fullParticles, ParticlePool, sizeof fullParticles);
  std::memcpy(fullShells, BonusPool, sizeof fullShells);
  std::memcpy(fullPopups, ScorePopupPool, sizeof fullPopups);
  std::memcpy(fullTrail, HeroTrail, sizeof fullTrail);
  fullState = GameState;
}

static void RestorePools() {
  std::memcpy(AlienPool, fullAliens, sizeof fullAliens);
  std::memcpy(AlienShotPool, fullAlienShots, sizeof fullAlienShots);
  std::memcpy(HeroShotPool, fullHeroShots, sizeof fullHeroShots);
  std::memcpy(ParticlePool, fullParticles, sizeof fullParticles);
  std::memcpy(BonusPool, fullShells, sizeof fullShells);
  std::memcpy(ScorePopupPool, fullPopups, sizeof fullPopups);
  std::memcpy(HeroTrail, fullTrail, sizeof fullTrail);
  GameState = fullState;
}

// The SDL backend's batching rule, applied to the frame's draw list.
static int GlBatches() {
  int batches = 0;
  bool open = false;
  uint32_t texture = 0;
  uint8_t blend = 0, smooth = 0, repeat = 0, lines = 0;
  for (int i = 0; i < drawList.count; ++i) {
    const DrawOp &op = drawList.ops[i];
    if (op.kind == kOpGrab) continue;
    bool untextured = op.kind == kOpFill || op.kind == kOpLine;
    if (!untextured && (op.texture == 0 || op.texWidth <= 0)) continue;
    uint32_t t = untextured ? 0xffffffffu : op.texture;
    uint8_t s = untextured ? 0 : op.smooth, r = untextured ? 0 : op.repeat;
    uint8_t l = op.kind == kOpLine;
    if (!open || t != texture || op.blend != blend || s != smooth || r != repeat || l != lines) {
      ++batches;
      open = true;
      texture = t;
      blend = op.blend;
      smooth = s;
      repeat = r;
      lines = l;
    }
  }
  return batches;
}

// One game frame in the game loop's order, without the start flash.
static void GameFrame() {
  gameWindow->ResetView();
  BackdropUpdate();
  AlienPass(spritesPicture);
  AlienShotsUpdate(spritesPicture);
  SpawnDirectorStep();
  HeroUpdate(spritesPicture);
  HeroShotsUpdate(spritesPicture);
  BonusPickup();
  HudDraw(spritesPicture);
  ScoreDraw(GameState.score, spritesPicture);
  GameState.waveTimer -= 0.05f;
  WaveBannerDraw(spritesPicture, GameState.waveTimer);
}

static void BM_WorstFrame(benchmark::State &state) {
  static bool started = false;
  if (!started) {
    GameStart();
    started = true;
  }
  long frames = 0;
  int ops = 0, batches = 0, aliensLeft = 0, shotsLeft = 0;
  allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RestorePools();
    state.ResumeTiming();
    counting = true;
    GameFrame();
    ops = drawList.count;
    batches = GlBatches();
    gameWindow->FlipFrame(true, true);
    counting = false;
    ++frames;
    aliensLeft = 0;
    for (const Alien &alien : AlienPool) aliensLeft += alien.active == 1;
    shotsLeft = 0;
    for (const HeroShot &shot : HeroShotPool) shotsLeft += shot.active == 1;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations.load()) / (frames ? frames : 1));
  state.counters["draw_ops"] = ops;
  state.counters["gl_batches"] = batches;
  // The frame stayed full: no alien lost, every hero shot spent on them.
  state.counters["aliens_after"] = aliensLeft;
  state.counters["hero_shots_after"] = shotsLeft;
}
BENCHMARK(BM_WorstFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
