// The window state both backends share: GameWindow lives in the backend, the
// pictures and the flip read this.
#include "kit/internal/window_state.h"

// Fade starts at 1 (the frame shown as drawn); nothing else is set until
// GameWindow::Create.
WindowState windowState = {false, false, 1.0f, nullptr};
