// Window state shared by the platform-free kit and its backend. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include "kit/graphics.h"

struct WindowState {
  bool screenSizeSet;         // GameWindow::Create succeeded; pictures may be made
  bool quitRequested;         // Terminate, the close box, or the window destroyed
  float fade;                 // 1 shows the frame, 0 is black; applied at the flip
  KitEventCallback callback;  // run for each dispatched message, or null
};

extern WindowState windowState;
