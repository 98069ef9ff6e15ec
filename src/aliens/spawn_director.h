// Waves and spawns: ends a wave when its timer has run out and the field is
// clear, makes the next one harder, and brings aliens in one at a time.
// SpawnDirectorStep runs once a game frame.
#pragma once

#include <cstdint>

struct Alien;

extern const int32_t AlienKindTable[13][12];

void SpawnDirectorStep();
void AlienSpawn(Alien &alien);
