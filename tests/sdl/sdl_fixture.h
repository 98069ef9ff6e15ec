// The one SDL window every test of the SDL kit draws into: 480 by 480 on
// SDL's offscreen video driver with the dummy audio driver, made on first
// use and kept for the whole run. Null when no OpenGL context could be made.
#pragma once

#include "kit/graphics.h"

GameWindow *OpenSdlTestWindow();
