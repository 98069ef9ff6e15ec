// The game frame's alien step: draws the shells, runs warp-ins, behaviours,
// drawing and contact for every alien, then the shot hits, particles and
// popups, all in one blending pass.
#pragma once

class KGraphic;
struct Alien;

void AlienPass(KGraphic *picture);
void AlienArrivalStep(Alien &alien);
void AlienContactTest(Alien &alien);
