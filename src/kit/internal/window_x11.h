// The window's size as the X server has it. SDL reports the size it asked
// for at once (a fullscreen switch says 1024 by 768 at the moment it is
// asked), before the server or the window manager has done anything, and
// without a window manager nothing ever does it. On X11 the picture is
// therefore laid out from the window's own ConfigureNotify events, which
// report what the window really is; elsewhere from SDL's size events.
// window_sdl.cpp turns it on, input_sdl.cpp feeds it. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <SDL.h>

// Starts watching the window's X events; false when it is not on X11.
bool SdlX11WatchSizes();
// Whether the layout follows the X server's sizes (SDL's size events are
// then not taken).
bool SdlX11SizesWatched();
// One of SDL's system messages: a new size of the window is laid out.
void SdlX11Event(const SDL_SysWMmsg *message);
