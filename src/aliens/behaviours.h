// How the alien kinds move, turn, fade in and decide to fire. The alien pass
// runs AlienBehaviourStep for every arrived alien; each kind's row in
// kAlienKinds (alien_kinds.h) names its motion among those below.
#pragma once

#include "aliens/alien.h"

// What a step knows before anything moves: the old position and the centre.
struct StepStart {
  float oldX, oldY;
  float centreX, centreY;
};

void AlienBehaviourStep(Alien &alien);

// The motions. Chaser: pulls toward the ship. Drifter: straight, turning back
// past the field's margin. Dasher: glides onto a point, rests, picks the
// next. Hoppers: hop on one axis every 30 or 50 frames, or on both every 50.
// Swooper and wanderer: curve legs, ending near the ship or anywhere.
void ChaserMove(Alien &alien, const StepStart &start);
void DrifterMove(Alien &alien, const StepStart &start);
void DasherMove(Alien &alien, const StepStart &start);
void Hopper30Move(Alien &alien, const StepStart &start);
void Hopper50Move(Alien &alien, const StepStart &start);
void HopperBothMove(Alien &alien, const StepStart &start);
void SwooperMove(Alien &alien, const StepStart &start);
void WandererMove(Alien &alien, const StepStart &start);
