// The ways the game is ended from outside besides the close box: a hangup
// (the terminal it was started from closes), SIGQUIT, the display server
// gone or the window destroyed by another program. Each becomes a quit
// request, as the close box is, so the program saves the profile at its
// usual place and ends at once; nothing is done inside a signal handler or
// an X error handler but noting what happened. A file size limit makes a
// write fail (EFBIG) rather than end the program. window_sdl.cpp installs
// it with the window; the pump asks it every frame. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

// Installs the signal dispositions; called before the video system starts
// (the GL driver writes its shader cache while the context is made).
void SdlEndingsInstall();
// On X11, the error handlers on the window's display; called once the
// window exists.
void SdlEndingsWatchWindow();

// Turns whatever ended the game since the last call into a quit request.
void SdlEndingsPoll();

// The connection to the display server is gone, or the window was destroyed
// under the game: its teardown must not ask the display for anything (Xlib
// would end the program on the error that came back).
bool SdlWindowGone();
