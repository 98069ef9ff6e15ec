// The player's ship: eight-way movement from the arrow keys, the fire
// cadence, the smooth 15-degree turn toward the direction of travel, and the
// drawing with its hit glow. HeroUpdate runs once a game frame.
#include "game/hero.h"

#include "base/run_state.h"
#include "game/atlas.h"
#include "game/game_state.h"
#include "game/geometry.h"
#include "game/hero_shots.h"
#include "kit/graphics.h"
#include "kit/input.h"

// Which way to turn from a settled heading to an asked one: the short way,
// a half turn clockwise except from left to right (6 to 2) and from up-left
// to down-right (7 to 3).
static constexpr TurnSense N = kTurnNone;
static constexpr TurnSense CW = kTurnClockwise;
static constexpr TurnSense CC = kTurnCounterClockwise;
const TurnSense HeadingTurnTable[8][8] = {
    /* from 0 */ {N, CW, CW, CW, CW, CC, CC, CC},
    /* from 1 */ {CC, N, CW, CW, CW, CW, CC, CC},
    /* from 2 */ {CC, CC, N, CW, CW, CW, CW, CC},
    /* from 3 */ {CC, CC, CC, N, CW, CW, CW, CW},
    /* from 4 */ {CW, CC, CC, CC, N, CW, CW, CW},
    /* from 5 */ {CW, CW, CC, CC, CC, N, CW, CW},
    /* from 6 */ {CW, CW, CC, CC, CC, CC, N, CW},
    /* from 7 */ {CW, CW, CW, CC, CC, CC, CC, N},
};

static bool FireKeyHeld() {
  return Input::IsKeyDown(kKeyLCtrl) || Input::IsKeyDown(kKeySpace) || Input::IsKeyDown(kKeyZ);
}

// Heading asked for by this frame's velocity; unchanged while standing still.
static void AskHeading() {
  const float vx = GameState.heroVelX;
  const float vy = GameState.heroVelY;
  if (vx < 0) {
    GameState.heroTargetHeading = vy < 0 ? 7 : vy > 0 ? 5 : 6;
  } else if (vx > 0) {
    GameState.heroTargetHeading = vy < 0 ? 1 : vy > 0 ? 3 : 2;
  } else if (vy > 0) {
    GameState.heroTargetHeading = 4;
  } else if (vy < 0) {
    GameState.heroTargetHeading = 0;
  }
}

// Turns the drawn angle 15 degrees toward the asked heading. The sense is
// always chosen from the settled heading, even in mid-turn, and the angle
// runs past 360 or below 0 while a turn crosses up.
static void TurnStep() {
  GameState.heroTargetAngle = static_cast<float>(GameState.heroTargetHeading * 45);
  const int32_t from = GameState.heroHeading;
  const int32_t to = GameState.heroTargetHeading;
  if (from == to) return;
  bool arrived = false;
  float target = GameState.heroTargetAngle;
  switch (HeadingTurnTable[from][to]) {
    case kTurnClockwise:
      GameState.heroAngle += 15.0f;
      if (to < from) target += 360.0f;
      arrived = GameState.heroAngle >= target;
      break;
    case kTurnCounterClockwise:
      GameState.heroAngle -= 15.0f;
      if (to > from) target -= 360.0f;
      arrived = GameState.heroAngle <= target;
      break;
    case kTurnNone:
      break;
  }
  if (arrived) {
    GameState.heroAngle = GameState.heroTargetAngle;
    GameState.heroHeading = GameState.heroTargetHeading;
  }
}

void HeroUpdate(KGraphic *spritesPicture) {
  if (GameState.lives <= 0) {
    // No ship, but what follows it in the frame (the shots, the HUD, the
    // game-over sign zooming in from 21 times its size) is drawn smoothed as
    // in every other frame, not left blocky by the shells' unsmoothed state.
    spritesPicture->SetSmoothing(true);
    return;
  }

  // Right wins over Left and Down over Up: the later test overwrites.
  GameState.heroVelX = 0.0f;
  GameState.heroVelY = 0.0f;
  if (Input::IsKeyDown(kKeyLeft)) GameState.heroVelX = -GameState.heroSpeed;
  if (Input::IsKeyDown(kKeyRight)) GameState.heroVelX = GameState.heroSpeed;
  if (Input::IsKeyDown(kKeyUp)) GameState.heroVelY = -GameState.heroSpeed;
  if (Input::IsKeyDown(kKeyDown)) GameState.heroVelY = GameState.heroSpeed;

  // The shot leaves from where the ship was drawn last frame, at that angle.
  if (RunState.fireCooldown == 0) {
    if (FireKeyHeld()) {
      HeroShotFire(GameState.heroX, GameState.heroY, GameState.heroAngle);
      RunState.fireCooldown = 1;
    }
  } else {
    RunState.fireCooldown++;
    if (RunState.fireCooldown > GameState.fireDelay) RunState.fireCooldown = 0;
  }

  AskHeading();
  GameState.heroX = ClampToField(GameState.heroX + GameState.heroVelX, kShipMaxPosition);
  GameState.heroY = ClampToField(GameState.heroY + GameState.heroVelY, kShipMaxPosition);
  TurnStep();

  HeroTrailUpdate(spritesPicture);

  const short x = static_cast<short>(static_cast<int>(GameState.heroX));
  const short y = static_cast<short>(static_cast<int>(GameState.heroY));
  const float angle = 360.0f - GameState.heroAngle;
  const SpriteRect &ship = Sprite(kShip);
  spritesPicture->SetSmoothing(false);
  spritesPicture->DrawRegionTransformed(ship.x1, ship.y1, ship.x2, ship.y2, x, y, angle, 1.0f, 1.0f,
                                        false, false);
  if (GameState.hitFlash > 0.0f) {
    spritesPicture->SetAlphaBlend(false);
    spritesPicture->DrawRegionTransformed(ship.x1, ship.y1, ship.x2, ship.y2, x, y, angle, 1.0f,
                                          GameState.hitFlash / 2.0f, false, false);
    spritesPicture->SetAlphaBlend(true);
  }
  spritesPicture->SetSmoothing(true);
}
