/*
 * Defines the live records of the game and of its loop's sequences, and the constant start values
 * that NewGameReset copies over both.
 */
#include "game/game_state.h"

GameStateRecord GameState;
GameSequenceRecord GameSequence;

// Worked out at compile time, so it is ready before any other start-up code.
constexpr GameStateRecord kNewGameState = [] {
  GameStateRecord s{};
  s.score = 0;
  s.wave = 1;
  s.lives = 10;
  s.waveTimer = 100.0f;
  s.backdropIndex = 0;
  s.heroX = 225.0f;
  s.heroY = 320.0f;
  s.heroAngle = 0.0f;
  s.heroHeading = 0;
  s.heroTargetHeading = 0;
  s.heroTargetAngle = 0.0f;
  s.shotPower = 1.0f;
  s.fireDelay = 15;
  s.heroSpeed = 2.0f;
  s.hitFlash = 0.0f;
  s.nextShellScore = 100;
  s.shellScoreStep = 50;
  s.speedBonusValue = 50;
  s.spawnOdds = 160;
  s.fireOdds = 200;
  s.kindRow = 0;
  return s;
}();

constexpr GameSequenceRecord kNewGameSequence = [] {
  GameSequenceRecord s{};
  s.startFlash = 1.0f;
  s.gameOverZoom = 0.0f;
  s.gameOverFade = 0.0f;
  s.musicVolumeBeforeFade = 0;
  // The first paused frame counts to 62, wraps to 0 and draws the sign; then come 30 frames
  // without it and 31 with it.
  s.pauseBlink = 61;
  return s;
}();
