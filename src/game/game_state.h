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

// The game loop's own sequences, beside GameState but read by nothing else,
// so that the features and the replay trace see GameState alone. Set from
// kNewGameSequence with GameState by NewGameReset.
struct GameSequenceRecord {
  // Opacity of the cyan flash over the first frames; 1 at set-up, -0.1 a frame.
  float startFlash;
  // Game-over progress: the sign's zoom-in (0..1), then the fade (0..2, the
  // screen and the music darken over its second half). Both 0 while lives last.
  float gameOverZoom;
  float gameOverFade;
  // The music's volume when the fade-out began: the fade takes it from there
  // down to 0, and gives it back if an extra-life shell ends the sequence
  // during the fade.
  int32_t musicVolumeBeforeFade;
  // Blink counter of the pause sign: shown while above 30, wrapping after 60.
  // Above 60 at set-up so the first paused frame shows the sign; it keeps its
  // value from one pause to the next.
  int32_t pauseBlink;
};

extern GameSequenceRecord GameSequence;
extern const GameSequenceRecord kNewGameSequence;
