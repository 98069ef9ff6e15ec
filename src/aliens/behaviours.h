// How each of the twelve alien kinds moves, turns, fades in and decides to
// fire. The alien pass runs AlienBehaviourStep for every arrived alien.
#pragma once

#include "aliens/alien.h"

void AlienBehaviourStep(Alien &alien);
