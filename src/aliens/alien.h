// The alien record and its pool of 500 slots, alive for the whole run. The
// spawn director fills a slot, the alien pass animates it, shots free it.
#pragma once

#include <cstdint>

#include "game/geometry.h"

struct Alien {
  uint8_t active;                    // 1 while the slot holds a live alien
  float arrivalProgress;             // 0 at spawn, +0.01 a frame warping in, then exactly 1
  int32_t kind;                      // row of kAlienKinds: looks, energy, points, behaviour
  float alpha;                       // opacity, +0.05 a behaviour step up to 1
  float x, y;                        // top-left of the sprite (the spawn point while arriving)
  float srcX1, srcY1, srcX2, srcY2;  // sprite in the sprites picture
  DPoint curveStart;                 // current curve leg of kinds 6..11: start,
  DPoint curveControl;               // control point
  DPoint curveEnd;                   // and end
  float angle;             // drawing angle in degrees; the star's turn in radians while arriving
  float spin;              // degrees a frame when spins is 1
  float targetX, targetY;  // centre of the warp-in star, then the destination of kinds 2..5
  float vx, vy;            // velocity, pixels a frame
  float energy;            // hit points left
  float arrivalOffsetX, arrivalOffsetY;  // taken off x, y when the warp-in ends
  float timer;                           // frame counter of kinds 2..5, curve parameter of 6..11
  int32_t points;                        // score for destroying it
  uint8_t spins;                         // 1: angle turns by spin; 0: angle follows the flight
  float width, height;                   // of the sprite
  double hitRadius;                      // radius of the hit circle
  float hitFlash;                        // 1 after a wounding hit, -0.1 a frame
};

constexpr int kAlienPoolSize = 500;
extern Alien AlienPool[kAlienPoolSize];

// True while any slot is live, arriving aliens included.
bool AnyAlienActive();
// Gives the alien the sprite of its kind: the source rectangle, the size and
// the hit circle (nine tenths of half the width).
void AlienTakeSprite(Alien &alien);
