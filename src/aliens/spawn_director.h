// Waves and spawns: ends a wave when its timer has run out and the field is
// clear, makes the next one harder, and brings aliens in one at a time.
// SpawnDirectorStep runs once a game frame.
#pragma once

#include <cstdint>

struct Alien;

// The kinds of waves 1 to kWaveKindRows, one row a wave: a spawn picks one of
// the row's entries, each as likely. Later waves pick any kind.
constexpr int kWaveKindRows = 13;
constexpr int kWaveKindChoices = 12;
extern const int32_t AlienKindTable[kWaveKindRows][kWaveKindChoices];

void SpawnDirectorStep();
// Fills the slot with a new alien warping in: place, spin sense, first
// curve, kind (by the wave), and the kind's looks and own set-up.
void AlienSpawn(Alien &alien);

// The kinds' own set-ups at spawn (alien_kinds.cpp): a random diagonal
// drift of 0.5; a first hop toward a random point nearby; the curve's first
// leg drawn again; that and one behaviour step while still warping in.
void AlienSetUpDrift(Alien &alien);
void AlienSetUpFirstHop(Alien &alien);
void AlienSetUpCurveAgain(Alien &alien);
void AlienSetUpCurveAndStep(Alien &alien);
