// How each of the twelve alien kinds moves, turns, fades in and decides to
// fire. The alien pass runs AlienBehaviourStep for every arrived alien.
#pragma once

#include "aliens/alien.h"

void AlienBehaviourStep(Alien &alien);
DPoint BezierPoint(double t, DPoint start, DPoint control, DPoint end);
// Direction of (dx, dy) in radians, with the game's rounded constants.
float HeadingAngle(float dx, float dy);
