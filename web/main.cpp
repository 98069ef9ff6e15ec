// The game's entry in the browser: the shell's entry routine on the web kit,
// with the profile kept by the kit in local storage at the moments a tab
// needs (web.h), the menu's items for the page's touch controls, and the
// score for the page's tests.
#include <emscripten.h>

#include "base/run_state.h"
#include "game/game_state.h"
#include "kit/web/web.h"
#include "shell/entry.h"
#include "shell/menu.h"
#include "shell/profile.h"

// For a tap at (x, y) of the 480 by 480 picture: the menu item under it
// (0..3) and the one lit now, as item * 4 + lit; -1 off the items. The page
// walks the highlight there with the menu's own keys.
extern "C" EMSCRIPTEN_KEEPALIVE int QuilbaraMenuTap(int x, int y) {
  for (int i = 0; i < 4; i++) {
    const MenuItem &item = MenuItemTable[i];
    const int width = item.label.x2 - item.label.x1, height = item.label.y2 - item.label.y1;
    if (x >= item.screenX && x < item.screenX + width && y >= item.screenY &&
        y < item.screenY + height)
      return i * 4 + RunState.menuSelection;
  }
  return -1;
}

// The score of the game in progress, or of the last one: what the page's
// tests watch for a kill and a table entry.
extern "C" EMSCRIPTEN_KEEPALIVE int QuilbaraScore() { return GameState.score; }

// Reads the profile back after the kit merged another tab's table into it:
// the row the last game entered may have moved (or dropped off), and it is
// the one that blinks.
static void ProfileReload() {
  const int row = RunState.lastInsertedRow;
  const bool entered = row >= 0 && row < kHighScoreRows;
  const int32_t score = entered ? profile.scores[row] : 0, wave = entered ? profile.waves[row] : 0;
  ProfileLoad();
  if (!entered) return;
  RunState.lastInsertedRow = -1;
  for (int i = 0; i < kHighScoreRows; i++) {
    if (profile.scores[i] == score && profile.waves[i] == wave) {
      RunState.lastInsertedRow = i;
      break;
    }
  }
}

int main() {
  WebKeepProfile("quilbar.prf", ProfileSave, ProfileReload);
  return GameEntry();
}
