// The title menu's four items and the selection over them. Kept apart from
// the menu loop because the panels and the high-score table change them too.
#include "base/run_state.h"
#include "shell/menu.h"

MenuItem MenuItemTable[4] = {
    {Sprite(kMenuPlay), 158, 310, 1},
    {Sprite(kMenuOptions), 158, 337, 0},
    {Sprite(kMenuHighScores), 158, 366, 0},
    {Sprite(kMenuQuit), 158, 394, 0},
};

void MenuHighlightSelection() {
  for (MenuItem &item : MenuItemTable) item.highlighted = 0;
  MenuItemTable[RunState.menuSelection].highlighted = 1;
}

// A highlighted item is drawn from its lit label, 117 rows further down.
static_assert(Sprite(kMenuPlayLit).y1 == Sprite(kMenuPlay).y1 + 117, "lit labels");
static_assert(Sprite(kMenuOptionsLit).y1 == Sprite(kMenuOptions).y1 + 117, "lit labels");
static_assert(Sprite(kMenuHighScoresLit).y1 == Sprite(kMenuHighScores).y1 + 117, "lit labels");
static_assert(Sprite(kMenuQuitLit).y1 == Sprite(kMenuQuit).y1 + 117, "lit labels");
