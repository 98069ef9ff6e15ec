// stage_scenes SCENE [BACKDROP [FRAMES]]: one staged scene of the game drawn
// through the SDL kit into the game's own window, then held there for a
// screenshot (scripts/docs-screenshots.sh takes them with ImageMagick's
// import). It prints "ready" once the scene is on screen and keeps it up for
// STAGE_HOLD seconds (4 by default). BACKDROP 0 or 1 picks the background;
// FRAMES is how many frames the explosion scene plays after its kills (6 by
// default), to look at the chips' flight moment by moment.
//
// Scenes, all on the benchmarks' fields and drawn by the game's own frame:
//   lineup     every alien kind upright (top row of each band) and turned,
//              alien shots and their chips, the ship at eight angles, hero
//              shots and the four shells, drawn as the game draws them
//   wave       wave 5 in full swing: twenty aliens, shots, chips, popups
//   explosion  the same field FRAMES frames after five kills
//   pickup     the same field with the four shells laid out, a power and a
//              speed label and a smart-bomb ring
//   mixed      wave 9: hoppers, swoopers and wanderers of every tier, after
//              90 frames of the ship weaving and firing
//   warp       six aliens warping in at different stages
//   backdrop   the backdrop alone, lit around the ship's place, as the
//              pause picture shows it
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "aliens/alien.h"
#include "aliens/spawn_director.h"
#include "common/frame_setup.h"
#include "effects/particles.h"
#include "effects/popups.h"
#include "game/atlas.h"
#include "game/backdrop.h"
#include "game/bonus.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/random.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/internal/input_state.h"
#include "shell/entry.h"

static void ShowBackdrop(int which) {
  GameState.backdropIndex = which;
  for (auto &row : BackdropGrid)
    for (BackdropPoint &point : row) point.pictureIndex = which;
}

static void Frames(int count, void (*frame)()) {
  for (int i = 0; i < count; i++) {
    frame();
    gameWindow->FlipFrame(false, true);
  }
}

// As the game plays it, with the ship kept alive.
static void GameFrame() {
  BenchGameFrame();
  GameState.lives = 10;
}

static void Draw(AtlasId id, int x, int y, float angle) {
  const SpriteRect &r = kAtlas[id].rect;
  spritesPicture->DrawRegionTransformed(r.x1, r.y1, r.x2, r.y2, x, y, angle, 1, 1, false, false);
}

static void LineupFrame() {
  gameWindow->ResetView();
  BackdropUpdate();
  KGraphic *picture = spritesPicture;
  // Aliens, their shots and chips: additive and unsmoothed, as the alien pass
  // draws them.
  picture->SetSmoothing(false);
  picture->SetAlphaBlend(false);
  for (int band = 0; band < 2; band++)
    for (int kind = 0; kind < 12; kind++) {
      const float angle = band == 0 ? 0.0f : 17.0f + 29.0f * kind;
      Draw((AtlasId)(kAlien0 + kind), (kind % 6) * 80 + 2, (kind / 6) * 100 + 10 + band * 230,
           angle);
    }
  for (int i = 0; i < 9; i++) {
    const SpriteRect &r = kAtlas[kAlienShot0 + i % 3].rect;
    picture->DrawRegionAlpha(r.x1, r.y1, r.x2, r.y2, 10 + i * 16, 205, false, false);
  }
  for (int kind = 0; kind < 12; kind++) {
    const SpriteRect &r = kAtlas[kAlien0 + kind].rect;
    for (int j = 0; j < 5; j++)
      picture->DrawRegionTransformed(r.x1 + 20, r.y1 + 20, r.x1 + 23, r.y1 + 23, 170 + kind * 12,
                                     200 + j * 4, 0, 1, 1.0f - j * 0.2f, false, false);
  }
  picture->SetAlphaBlend(true);
  // The ship unsmoothed at eight angles, its shots and the shells smoothed.
  for (int i = 0; i < 8; i++) Draw(kShip, 20 + i * 55, 420, 360.0f - (i * 45 + 15 * (i % 3)));
  picture->SetSmoothing(true);
  for (int i = 0; i < 12; i++) Draw(kHeroShot, 330 + i * 12, 208, 360.0f - 30 * i);
  for (int kind = 0; kind < 4; kind++) {
    const SpriteRect &r = kAtlas[kShellPower + kind].rect;
    picture->DrawRegionAlpha(r.x1, r.y1, r.x2, r.y2, 360 + 28 * kind, 460, false, false);
  }
}

static void Explode(Alien &alien) {
  for (int i = 0; i < 20; ++i) ParticleSpawn(alien);
  PopupSpawnAtAlien(alien);
  alien.active = 0;
}

int main(int argc, char **argv) {
  const char *scene = argc > 1 ? argv[1] : "lineup";
  const int backdrop = argc > 2 && std::atoi(argv[2]) == 1 ? 1 : 0;
  const int after = argc > 3 && std::atoi(argv[3]) > 0 ? std::atoi(argv[3]) : 6;
  if (!BenchOpenKit()) {
    std::fprintf(stderr, "stage_scenes: no window\n");
    return 1;
  }
  BenchLoadGamePictures();
  if (!std::strcmp(scene, "lineup")) {
    BenchNewGame();
    ShowBackdrop(backdrop);
    Frames(3, LineupFrame);
  } else if (!std::strcmp(scene, "backdrop")) {
    BenchNewGame();
    ShowBackdrop(backdrop);
    GameState.heroX = 180;
    GameState.heroY = 200;
    Frames(3, [] {
      gameWindow->ResetView();
      BackdropUpdate();
    });
  } else if (!std::strcmp(scene, "mixed")) {
    BenchNewGame();
    ShowBackdrop(backdrop);
    SeedRandom(909);
    // Every kind can be drawn past the wave table; the spawns then play on wave 9.
    GameState.wave = kWaveKindRows + 1;
    for (int i = 0; i < 27; i++) BenchSpawnArrived(AlienPool[i], 3 + i % 9);
    GameState.wave = 9;
    GameState.kindRow = 8;
    GameState.fireOdds = 60;
    std::memset(inputState.keys, 0, sizeof inputState.keys);
    inputState.keys[kKeySpace] = true;
    static const int kWeave[4] = {kKeyLeft, kKeyUp, kKeyRight, kKeyDown};
    for (int frame = 0; frame < 90; frame++) {
      for (int key : kWeave) inputState.keys[key] = false;
      inputState.keys[kWeave[(frame / 25) % 4]] = true;
      Frames(1, GameFrame);
    }
  } else if (!std::strcmp(scene, "warp")) {
    BenchNewGame();
    ShowBackdrop(backdrop);
    for (int i = 0; i < 6; i++) AlienSpawn(AlienPool[i]);
    for (int frame = 0; frame < 30; frame++) {
      for (int i = 0; i < 6; i++) AlienPool[i].arrivalProgress += 0.01f * i;
      Frames(1, GameFrame);
    }
  } else if (!std::strcmp(scene, "wave") || !std::strcmp(scene, "explosion") ||
             !std::strcmp(scene, "pickup")) {
    BenchFillSteadyField();
    ShowBackdrop(backdrop);
    if (!std::strcmp(scene, "explosion")) {
      int kills = 0;
      for (Alien &alien : AlienPool)
        if (alien.active == 1 && alien.arrivalProgress >= 1.0f && kills < 5) {
          Explode(alien);
          kills++;
        }
      Frames(after, GameFrame);
    } else if (!std::strcmp(scene, "pickup")) {
      for (int kind = 0; kind < 4; kind++) {
        BonusSpawn(60.0f + 90 * kind, 120);
        BonusPool[kind].kind = kind;
      }
      PopupSpawn(-1, GameState.heroX + 5, GameState.heroY - 30);
      PopupSpawn(-4, GameState.heroX + 20, GameState.heroY - 60);
      PopupSpawn(-2, 300, 300);
      Frames(4, GameFrame);
    } else {
      Frames(2, GameFrame);
    }
  } else {
    std::fprintf(stderr, "stage_scenes: no scene %s\n", scene);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  const char *hold = std::getenv("STAGE_HOLD");
  sleep(hold ? std::atoi(hold) : 4);
  return 0;
}
