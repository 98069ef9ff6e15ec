// Writes the game's part of each replay trace line. Installed by
// quilbara-replay as the headless kit's state writer.
#pragma once

#include <cstdio>

void TraceWriteState(FILE *trace);
