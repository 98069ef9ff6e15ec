// The state of the game in progress, read and changed by the game, the aliens
// and the effects. NewGameReset sets it at the start of every game.
#pragma once

#include <cstdint>

struct GameStateRecord {
  int32_t score;              // points; kills add the alien's value
  int32_t wave;               // current wave, from 1
  int32_t lives;              // 0..10; the game-over sequence runs at 0
  float waveTimer;            // 100 at a wave's start, -0.05 a frame, never below 0
  int32_t backdropIndex;      // 0 or 1: background the backdrop is turning to
  float heroX, heroY;         // top-left of the ship's sprite, 0..448
  float heroAngle;            // drawn heading in degrees, 0 up, clockwise
  int32_t heroHeading;        // settled heading 0..7, 45 degrees a step
  int32_t heroTargetHeading;  // heading the keys ask for
  float heroTargetAngle;      // heroTargetHeading * 45
  float heroVelX, heroVelY;   // this frame's step, from the keys
  float shotPower;            // energy one hero shot takes
  int32_t fireDelay;          // a volley every fireDelay + 1 frames, at least 5
  float heroSpeed;            // pixels a frame on each axis, at most 3
  float hitFlash;             // 1 when the ship is hit, -0.1 a frame
  int32_t nextShellScore;     // a kill lifting score above this drops a shell
  int32_t shellScoreStep;     // added to nextShellScore then, itself +50
  int32_t speedBonusValue;    // points shown for a speed shell at full speed
  int32_t spawnOdds;          // 1 in spawnOdds frames spawns while aliens live
  int32_t fireOdds;           // 1 in fireOdds steps an alien fires
  int32_t kindRow;            // row of the alien kind table, wave - 1
};

extern GameStateRecord GameState;

// What a new game starts from. heroVelX and heroVelY are not part of it: they
// are this frame's keys, set by HeroUpdate before anything reads them.
extern const GameStateRecord kNewGameState;

// Points shown for an extra-life shell taken at 10 lives. Lives for the whole
// run: 50 at start, not reset by a game.
extern int32_t lifeBonusValue;
