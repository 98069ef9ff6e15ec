// The window's real size on X11, from its ConfigureNotify events (see
// window_x11.h).
#include "kit/internal/window_x11.h"

#include <SDL_syswm.h>

#include "kit/internal/sdl_window.h"

// Once the window proves to be an X11 one, its size changes are laid out straight from X events,
// and callers that resize it skip measuring through SDL.
static bool watched;
#if defined(SDL_VIDEO_DRIVER_X11)
static Window xWindow;  // the game window's X id while watched
#endif

bool SdlX11WatchSizes() {
  watched = false;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this version and fails if it is not filled in first.
  SDL_VERSION(&info.version);
  if (!sdlWindow.window || !SDL_GetWindowWMInfo(sdlWindow.window, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  xWindow = info.info.x11.window;
  // SDL leaves these events off by default, so without this no X event would arrive.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  watched = true;
#endif
  return watched;
}

bool SdlX11SizesWatched() { return watched; }

void SdlX11Event(const SDL_SysWMmsg *message) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!watched || !message || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent &event = message->msg.x11.event;
  if (event.type != ConfigureNotify || event.xconfigure.window != xWindow) return;
  const int width = event.xconfigure.width, height = event.xconfigure.height;
  // A plain move also sends ConfigureNotify; with the size unchanged, the layout is kept.
  if (width != sdlWindow.drawableWidth || height != sdlWindow.drawableHeight) {
    SdlWindowLayOut(width, height);
  }
#else
  (void)message;
#endif
}
