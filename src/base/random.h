// The one random generator of the game: a 32-bit linear congruential
// generator. The title menu reseeds it from the clock every frame, so a game's
// sequence starts from the last menu frame's clock value.
#pragma once

#include <cstdint>

int Random();  // 0..32767
void SeedRandom(uint32_t seed);
uint32_t RandomState();  // for the replay trace and tests
