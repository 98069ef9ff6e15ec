// Starting SDL's video subsystem on a display that shows the window, with a
// few more tries of a display that does not answer at once. Called by
// GameWindow::Create (window_sdl.cpp). Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

// SDL's video and events started on a visible driver (or the invisible one
// SDL_VIDEODRIVER asks for). False, with the reason said on stderr, when no
// display answered; nothing of SDL's video is left started then.
bool SdlVideoStart();
