/*
 * Ties each alien kind to its figures and its two function pointers by row position alone.
 * AlienKindTable stores these positions as plain numbers, so a row inserted midway would change
 * what the early waves spawn.
 */
#include "aliens/alien_kinds.h"

#include "aliens/behaviours.h"
#include "aliens/spawn_director.h"
#include "game/atlas.h"

// Families: 0 chaser, 1 drifter, 2 dasher, 3..5 hoppers, 6..8 swoopers,
// 9..11 wanderers (kinds 9 and 10 share a sprite).
const AlienKind kAlienKinds[] = {
    {kAlien0 + 0, 40, 1, 1, 7, 100, nullptr, ChaserMove},
    {kAlien0 + 1, 40, 1, 1, 15, 150, AlienSetUpDrift, DrifterMove},
    {kAlien0 + 2, 40, 1, 2, 25, 200, nullptr, DasherMove},
    {kAlien0 + 3, 20, 1, 2, 1, 10, AlienSetUpFirstHop, Hopper30Move},
    {kAlien0 + 4, 20, 1, 2, 3, 20, AlienSetUpFirstHop, Hopper50Move},
    {kAlien0 + 5, 20, 1, 2, 6, 50, AlienSetUpFirstHop, HopperBothMove},
    {kAlien0 + 6, 20, 0, 1, 2, 20, nullptr, SwooperMove},
    {kAlien0 + 7, 20, 0, 1, 4, 50, AlienSetUpCurveAgain, SwooperMove},
    {kAlien0 + 8, 20, 0, 1, 6, 100, nullptr, SwooperMove},
    {kAlien0 + 9, 20, 0, 1, 2, 50, AlienSetUpCurveAndStep, WandererMove},
    {kAlien0 + 10, 20, 0, 1, 4, 75, AlienSetUpCurveAndStep, WandererMove},
    {kAlien0 + 11, 20, 0, 1, 6, 100, AlienSetUpCurveAndStep, WandererMove},
};

// Twelve rows give 12, so Random() % kAlienKindCount yields 0 to 11 from wave 14 on, and an
// appended row joins that draw at once.
const int kAlienKindCount = sizeof kAlienKinds / sizeof kAlienKinds[0];
