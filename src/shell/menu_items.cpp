// The title menu's four items and the selection over them. Kept apart from
// the menu loop because the panels and the high-score table change them too.
#include "shell/menu.h"

int32_t MenuSelection = 0;

MenuItem MenuItemTable[4] = {
    {481, 10, 643, 40, 158, 310, 1},   // Play
    {481, 37, 643, 67, 158, 337, 0},   // Options
    {481, 66, 643, 96, 158, 366, 0},   // High scores
    {481, 94, 643, 124, 158, 394, 0},  // Quit
};
