// The SDL window as the backend's files share it: window_sdl.cpp opens and
// flips it, input_sdl.cpp pumps its events, gl_renderer.cpp draws into it.
// Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <SDL.h>

#include "kit/internal/window_fit.h"

struct SdlWindow {
  SDL_Window *window;     // null until GameWindow::Create, and after ~GameWindow
  SDL_GLContext context;  // the drawing context, made current once
  bool focused;           // has the keyboard; starts true, events change it
  bool minimized;         // minimised or hidden
  int drawableWidth;      // the window's size in drawable pixels (above 480 on HiDPI)
  int drawableHeight;
  float pixelRatio;   // drawable pixels per window coordinate
  Viewport viewport;  // where the 480 by 480 picture sits in the drawable
  int windowScale;    // whole scale of the plain window, chosen at Create
  bool fullscreen;    // desktop fullscreen, toggled by F11 and Alt+Enter
  int displayIndex;   // display the pacing was chosen for, -1 before
  int refreshHz;      // its refresh rate, 0 when unknown
  int swapInterval;   // 1 with vertical sync, 0 when the 14 ms hold alone paces

  // The window's drawable size before fullscreen, restored after it; 0
  // before the first switch.
  int windowedWidth, windowedHeight;
};

extern SdlWindow sdlWindow;

// Re-reads the drawable size after the window was created or changed size.
void SdlWindowMeasure();
// Lays the picture out in a drawable of this size (the size the window
// reported in its own event) and sets the view.
void SdlWindowLayOut(int drawableWidth, int drawableHeight);

// Whether the window is in front: focused and neither minimised nor hidden.
bool SdlWindowInFront();

// Desktop fullscreen on or off; the picture is centred at the largest whole
// scale, black around it.
void SdlWindowToggleFullscreen();
// Sets the swap interval again if the window is now on another display (or
// the display changed): at most once per display, so cheap to call.
void SdlWindowCheckDisplay();
// Sets the swap interval for the window's display whatever it was.
void SdlWindowChoosePacing();

// input_sdl.cpp: every waiting event into inputState and the message queue.
void SdlPumpEvents();
// One event into inputState and the message queue.
void SdlHandleEvent(const SDL_Event &event);
// Forgets held keys (the keyboard's and the controllers'), the queue and
// pending motion (a new window).
void SdlInputReset();
// Closes every open controller (the window is going).
void SdlInputShutdown();
// Applies the cursor visibility asked for, once the video subsystem is up.
void SdlApplyCursor();
