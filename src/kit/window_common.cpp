// The window state every backend shares: GameWindow lives in the backend, the
// pictures and the flip read this.
#include "kit/internal/window_state.h"

// Fade starts at 1 (the frame shown as drawn); nothing else is set until
// GameWindow::Create.
WindowState windowState = {false, false, 1.0f, nullptr};

// What every backend's window does alike: the fade and the quit flag are read
// at the flip, the callback by the message dispatch.
void GameWindow::SetFade(float level) { windowState.fade = level; }

float GameWindow::Fade() const { return windowState.fade; }

bool GameWindow::QuitRequested() const { return windowState.quitRequested; }

void GameWindow::SetEventCallback(KitEventCallback callback) { windowState.callback = callback; }
