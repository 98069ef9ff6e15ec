// Waves and spawns. A wave spawns for 2000 frames after a 60-frame pause and
// ends once its timer has run out and the field is clear; each new wave
// spawns more often, fires more often and draws from a stronger kind row.
#include "aliens/spawn_director.h"

#include "aliens/alien.h"
#include "aliens/alien_kinds.h"
#include "aliens/behaviours.h"
#include "base/sound_bank.h"
#include "base/sound_list.h"
#include "game/game_state.h"
#include "game/geometry.h"
#include "game/random.h"

// Kinds of waves 1 to 13, one row a wave, each entry as likely. From wave 14
// every kind is equally likely.
const int32_t AlienKindTable[kWaveKindRows][kWaveKindChoices] = {
    {3, 3, 3, 4, 3, 3, 3, 3, 3, 3, 4, 3},     {3, 4, 3, 4, 3, 4, 5, 3, 3, 3, 4, 3},
    {3, 4, 3, 4, 3, 4, 5, 3, 5, 3, 4, 3},     {3, 6, 3, 4, 3, 4, 5, 3, 5, 3, 6, 3},
    {3, 6, 3, 10, 3, 4, 5, 3, 5, 3, 6, 3},    {3, 6, 3, 10, 3, 5, 6, 3, 5, 3, 6, 3},
    {3, 4, 5, 6, 7, 7, 5, 5, 5, 3, 6, 3},     {3, 7, 5, 6, 8, 7, 5, 9, 5, 9, 6, 3},
    {3, 7, 5, 6, 8, 7, 5, 9, 5, 9, 6, 10},    {3, 10, 11, 9, 0, 7, 5, 9, 5, 9, 6, 10},
    {3, 1, 0, 9, 0, 7, 5, 0, 5, 1, 6, 10},    {3, 1, 2, 2, 0, 7, 5, 0, 9, 10, 11, 10},
    {0, 1, 2, 2, 2, 5, 5, 5, 11, 11, 11, 10},
};

// The first leg of a curve: from the spawn point, bending through a random
// point, to where the ship is now.
static void DrawFirstCurve(Alien &alien) {
  alien.curveStart = {alien.x, alien.y};
  const float controlX = RandomFieldCoordinate();
  const float controlY = RandomFieldCoordinate();
  alien.curveControl = {controlX, controlY};
  alien.curveEnd = {GameState.heroX, GameState.heroY};
}

void AlienSpawn(Alien &alien) {
  alien.active = 1;
  alien.arrivalProgress = 0.0f;

  alien.x = RandomFieldCoordinate();
  alien.y = RandomFieldCoordinate();
  alien.targetX = alien.x;
  alien.targetY = alien.y;

  alien.angle = 0.0f;
  alien.spin = 1.0f;
  if (Random() % 2 == 1) alien.spin = -1.0f;

  alien.vx = 0.0f;
  alien.vy = 0.0f;
  alien.hitFlash = 0.0f;
  alien.alpha = 0.0f;
  alien.spins = 0;
  alien.timer = 0.0f;

  DrawFirstCurve(alien);

  if (GameState.wave <= kWaveKindRows) {
    alien.kind = AlienKindTable[GameState.kindRow][Random() % kWaveKindChoices];
  } else {
    alien.kind = Random() % kAlienKindCount;
  }

  const AlienKind &kind = kAlienKinds[alien.kind];
  AlienTakeSprite(alien);
  alien.arrivalOffsetX = kind.arrivalOffset;
  alien.arrivalOffsetY = kind.arrivalOffset;
  alien.spins = kind.spins;
  alien.spin *= kind.spinSpeed;
  alien.energy = kind.energy;
  alien.points = kind.points;
  if (kind.setUp) kind.setUp(alien);

  PlayClip(soundBank.alienArrival);
}

void AlienSetUpDrift(Alien &alien) {
  alien.vx = 0.5f;
  alien.vy = 0.5f;
  if (Random() % 2 == 0) alien.vx = -0.5f;
  if (Random() % 2 == 0) alien.vy = -0.5f;
}

void AlienSetUpFirstHop(Alien &alien) {
  // Always 30 frames' worth, although kinds 4 and 5 first change course
  // after 49 steps: their first hop runs past the drawn point. Only the
  // target is kept in the field; the hop itself starts from the spawn point
  // less the arrival offset (20), so from a spawn at 40 it ends 9 pixels
  // (kind 3) or 29 pixels (kinds 4 and 5) past the left or top edge.
  alien.targetX = ClampToField(alien.x + static_cast<float>(Random() % 60 - 30), kAlienMaxPosition);
  alien.targetY = ClampToField(alien.y + static_cast<float>(Random() % 60 - 30), kAlienMaxPosition);
  alien.vx = (alien.targetX - alien.x) / 30.0f;
  alien.vy = (alien.targetY - alien.y) / 30.0f;
}

void AlienSetUpCurveAgain(Alien &alien) { DrawFirstCurve(alien); }

void AlienSetUpCurveAndStep(Alien &alien) {
  DrawFirstCurve(alien);
  AlienBehaviourStep(alien);
}

// The next wave: a fresh timer, the next kind row, tighter odds.
static void BeginNextWave() {
  GameState.waveTimer = 100.0f;
  GameState.kindRow += 1;
  GameState.wave += 1;
  if (GameState.wave % 5 == 0) GameState.backdropIndex = GameState.backdropIndex == 0 ? 1 : 0;
  if (GameState.wave == 9) MusicSwitch(SoundPath(kSoundGameMusic));
  if (GameState.wave < 5) GameState.spawnOdds -= 6;
  GameState.spawnOdds -= 12;
  GameState.fireOdds -= 8;
  if (GameState.spawnOdds < 5) GameState.spawnOdds = 5;
  if (GameState.fireOdds < 3) GameState.fireOdds = 3;
}

void SpawnDirectorStep() {
  if (GameState.waveTimer <= 0.0f) {
    // The last aliens of a finished wave must all be gone first.
    if (AnyAlienActive()) return;
    BeginNextWave();
  }

  // A wave's first 60 frames are quiet.
  if (GameState.waveTimer > 97.0f) return;

  // An empty field gets its next alien at once, without a draw.
  if (AnyAlienActive() && Random() % GameState.spawnOdds != 0) return;

  for (Alien &alien : AlienPool) {
    if (alien.active != 1) {
      AlienSpawn(alien);
      return;
    }
  }
}
