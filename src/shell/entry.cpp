// The entry routine: kit set-up, the window, the sound bank, then the title
// menu for the rest of the program's life, and teardown in reverse order.
#include "shell/entry.h"

#include "base/sound_bank.h"
#include "game/recording.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/system.h"
#include "shell/menu.h"

GameWindow *gameWindow = nullptr;

static void DestroyWindow() {
  if (gameWindow) {
    delete gameWindow;
    gameWindow = nullptr;
  }
}

int GameEntry() {
  Input::HideCursor();
  SystemTools::InitProgramFolder();

  // The menu asks the window to close through this pointer, so it is stored
  // before anything else runs.
  gameWindow = new GameWindow();
  if (!gameWindow->Create(480, 480, 16, true, "Quilbara")) {
    // No drawing context: the kit has said why. Running the menu without one
    // would be a loop with nothing on screen, so undo what exists and fail.
    Input::ShowCursor();
    DestroyWindow();
    return 1;
  }

  SoundBankLoad();
  // The player's games are recorded for their replays.
  RecordingEnable(true);
  MenuLoop();
  SoundBankFree();

  Input::ShowCursor();
  DestroyWindow();
  return 0;
}
