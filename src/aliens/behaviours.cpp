// One frame of an arrived alien: fade in, turn, move by its kind's motion,
// fire check. Random() draws happen in a fixed order per motion, since a
// seeded replay must play the same game.
#include "aliens/behaviours.h"

#include <cmath>

#include "aliens/alien_kinds.h"
#include "aliens/alien_shots.h"
#include "game/game_state.h"
#include "game/geometry.h"
#include "game/random.h"

void ChaserMove(Alien &alien, const StepStart &start) {
  // Pulls toward the ship's top-left corner, compared with the alien's centre.
  if (GameState.heroX < start.centreX) alien.vx -= 0.01f;
  if (GameState.heroX > start.centreX) alien.vx += 0.01f;
  if (GameState.heroY < start.centreY) alien.vy -= 0.01f;
  if (GameState.heroY > start.centreY) alien.vy += 0.01f;
  if (alien.vx > 0.75f) alien.vx = 0.75f;
  if (alien.vx < -0.75f) alien.vx = -0.75f;
  if (alien.vy > 0.75f) alien.vy = 0.75f;
  if (alien.vy < -0.75f) alien.vy = -0.75f;
  alien.x += alien.vx;
  alien.y += alien.vy;
}

void DrifterMove(Alien &alien, const StepStart &start) {
  constexpr float kFar = kFieldSize + kFieldMargin;
  if (start.oldX < -kFieldMargin || kFar - alien.width < start.oldX) alien.vx = -alien.vx;
  if (start.oldY < -kFieldMargin || kFar - alien.height < start.oldY) alien.vy = -alien.vy;
  alien.x += alien.vx;
  alien.y += alien.vy;
}

// The dasher mostly glides onto the ship's corner as it was when the dash was
// chosen; one dash in eight lines up with the ship on x only, one on y only,
// and one goes somewhere random, so that it cannot be dodged by reflex alone
// and does not always home in.
static void ChooseDashTarget(Alien &alien) {
  Random();  // drawn before the choice and never used: keeps the sequence of draws
  const int pick = Random() % 8;
  if (pick == 5) {
    alien.targetX = GameState.heroX;
    alien.targetY = RandomFieldCoordinate();
  } else if (pick == 6) {
    alien.targetX = RandomFieldCoordinate();
    alien.targetY = GameState.heroY;
  } else if (pick == 7) {
    alien.targetX = RandomFieldCoordinate();
    alien.targetY = RandomFieldCoordinate();
  } else {
    alien.targetX = GameState.heroX;
    alien.targetY = GameState.heroY;
  }
}

void DasherMove(Alien &alien, const StepStart &) {
  alien.timer += 1.0f;
  alien.x += alien.vx;
  alien.y += alien.vy;
  if (alien.timer >= 100.0f) {
    alien.vx = 0.0f;
    alien.vy = 0.0f;
  }
  if (alien.timer >= 120.0f) {
    alien.timer = 0.0f;
    ChooseDashTarget(alien);
    alien.vx = (alien.targetX - alien.x) / 100.0f;
    alien.vy = (alien.targetY - alien.y) / 100.0f;
  }
}

// Hops after the first aim inside the same 0..450 box as the first hop's
// target at spawn, before their velocity is taken from it, so a hopper
// chasing a ship at the border never hops out of the field, and one that the
// first hop carried past the left or top edge hops back in.
static float ClampHop(float value) { return ClampToField(value, kAlienMaxPosition); }

static void HopX(Alien &alien, int period) {
  const int s = GameState.heroX < alien.x ? -1 : 1;
  alien.targetX = ClampHop(static_cast<float>((Random() % period) * s) + alien.x);
  alien.vx = (alien.targetX - alien.x) / static_cast<float>(period);
}

static void HopY(Alien &alien, int period) {
  const int s = GameState.heroY < alien.y ? -1 : 1;
  alien.targetY = ClampHop(static_cast<float>((Random() % period) * s) + alien.y);
  alien.vy = (alien.targetY - alien.y) / static_cast<float>(period);
}

static void HopOneAxis(Alien &alien, int period) {
  alien.timer += 1.0f;
  if (alien.timer >= static_cast<float>(period)) {
    alien.timer = 0.0f;
    alien.vx = 0.0f;
    alien.vy = 0.0f;
    if (Random() % 2 == 0) {
      HopX(alien, period);
    } else {
      HopY(alien, period);
    }
  }
  alien.x += alien.vx;
  alien.y += alien.vy;
}

void Hopper30Move(Alien &alien, const StepStart &) { HopOneAxis(alien, 30); }
void Hopper50Move(Alien &alien, const StepStart &) { HopOneAxis(alien, 50); }

void HopperBothMove(Alien &alien, const StepStart &) {
  alien.timer += 1.0f;
  if (alien.timer >= 50.0f) {
    alien.timer = 0.0f;
    alien.vx = 0.0f;
    alien.vy = 0.0f;
    HopX(alien, 50);
    HopY(alien, 50);
  }
  alien.x += alien.vx;
  alien.y += alien.vy;
}

// Follows the current leg and points the sprite along the step just made.
static void FlyCurve(Alien &alien, const StepStart &start) {
  const DPoint p = BezierPoint(alien.timer, alien.curveStart, alien.curveControl, alien.curveEnd);
  const float px = static_cast<float>(p.x);
  const float py = static_cast<float>(p.y);
  const float theta = HeadingAngle(px - start.oldX, py - start.oldY);
  alien.angle = theta * 57.32484f + 180.0f;
  alien.x = px;
  alien.y = py;
}

static float RandomNearHero(float heroCoordinate) {
  return heroCoordinate + static_cast<float>(Random() % 40 - 20);
}

static const DPoint kSwoopCorners[4] = {
    {0, 0}, {kAlienMaxPosition, 0}, {kAlienMaxPosition, kAlienMaxPosition}, {0, kAlienMaxPosition}};

void SwooperMove(Alien &alien, const StepStart &start) {
  FlyCurve(alien, start);
  alien.timer += 0.005f;
  if (alien.timer > 1.0f) {
    alien.timer = 0.005f;
    alien.curveStart = {alien.x, alien.y};
    alien.curveControl = kSwoopCorners[Random() % 4];
    const float endX = RandomNearHero(GameState.heroX);
    const float endY = RandomNearHero(GameState.heroY);
    alien.curveEnd = {endX, endY};
  }
}

void WandererMove(Alien &alien, const StepStart &start) {
  FlyCurve(alien, start);
  alien.timer += 0.005f;
  if (alien.timer > 1.0f) {
    alien.timer = 0.0f;
    alien.curveStart = {alien.x, alien.y};
    const float endX = RandomFieldCoordinate();
    const float endY = RandomFieldCoordinate();
    alien.curveEnd = {endX, endY};
    const float controlX = RandomNearHero(GameState.heroX);
    const float controlY = RandomNearHero(GameState.heroY);
    alien.curveControl = {controlX, controlY};
  }
}

void AlienBehaviourStep(Alien &alien) {
  alien.alpha += 0.05f;
  if (alien.alpha > 1.0f) alien.alpha = 1.0f;

  if (alien.spins == 1) {
    alien.angle += alien.spin;
    if (alien.angle > 360.0f) alien.angle = 0.0f;
    if (alien.angle < 0.0f) alien.angle = 360.0f;
  }

  StepStart start;
  start.oldX = alien.x;
  start.oldY = alien.y;
  start.centreX = alien.x + alien.width / 2.0f;
  start.centreY = alien.y + alien.height / 2.0f;

  if (alien.kind >= 0 && alien.kind < kAlienKindCount) kAlienKinds[alien.kind].motion(alien, start);

  if (Random() % GameState.fireOdds == 0) AlienFire(alien);
}
