// Starting SDL's video on a display the player can see. A display server
// under load drops some connections while it sets them up, so a display
// named in DISPLAY or WAYLAND_DISPLAY that does not answer is tried again a
// few times over about a second. When none answers, the message gives SDL's
// own words for each display tried, since SDL itself falls back to a driver
// that shows nothing.
#include "kit/internal/video_start.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Tries of the display and the wait between two: about a second in all.
constexpr int kDisplayTries = 5;
constexpr Uint32 kDisplayRetryMs = 250;

// SDL's drivers that show nothing on any screen.
static bool InvisibleDriver(const char *driver) {
  return driver &&
         (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Whether SDL_VIDEODRIVER (one name or a comma-separated list) names this
// driver: the tests and benchmarks ask for the offscreen one on purpose.
static bool DriverAskedFor(const char *driver) {
  const char *asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!asked || !driver) return false;
  const size_t length = std::strlen(driver);
  for (const char *item = asked; *item;) {
    const char *end = std::strchr(item, ',');
    const size_t itemLength = end ? size_t(end - item) : std::strlen(item);
    if (itemLength == length && SDL_strncasecmp(item, driver, length) == 0) return true;
    if (!end) break;
    item = end + 1;
  }
  return false;
}

static const char *Named(const char *variable) {
  const char *value = std::getenv(variable);
  return value && *value ? value : nullptr;
}

// What SDL says when asked for this driver alone, into `reason`.
static void SdlReason(const char *driver, char *reason, size_t size) {
  SDL_ClearError();
  if (SDL_VideoInit(driver) == 0) {
    // It answered after all, too late for this start.
    SDL_VideoQuit();
    std::snprintf(reason, size, "answered only after %d tries", kDisplayTries);
    return;
  }
  std::snprintf(reason, size, "%s", SDL_GetError());
}

static void SayNoDisplay(const char *x11, const char *wayland) {
  if (!x11 && !wayland) {
    std::fprintf(stderr,
                 "quilbara: no display found: neither DISPLAY (X11) nor WAYLAND_DISPLAY names "
                 "one\n");
    return;
  }
  char x11Reason[256] = "", waylandReason[256] = "";
  if (x11) SdlReason("x11", x11Reason, sizeof x11Reason);
  if (wayland) SdlReason("wayland", waylandReason, sizeof waylandReason);
  std::fprintf(stderr, "quilbara: no display found after %d tries over %.1f s:", kDisplayTries,
               (kDisplayTries - 1) * kDisplayRetryMs / 1000.0);
  if (x11) std::fprintf(stderr, " DISPLAY=%s (SDL: %s)", x11, x11Reason);
  if (wayland) std::fprintf(stderr, " WAYLAND_DISPLAY=%s (SDL: %s)", wayland, waylandReason);
  std::fprintf(stderr, "; DISPLAY (X11) or WAYLAND_DISPLAY must name a running display\n");
}

bool SdlVideoStart() {
  const char *x11 = Named("DISPLAY");
  const char *wayland = Named("WAYLAND_DISPLAY");
  for (int attempt = 1;; attempt++) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "quilbara: no OpenGL context: the video system did not start (%s)\n",
                   SDL_GetError());
      return false;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!InvisibleDriver(driver) || DriverAskedFor(driver)) {
      if (attempt > 1) {
        std::fprintf(stderr, "quilbara: the display answered at try %d of %d\n", attempt,
                     kDisplayTries);
      }
      return true;
    }
    // Fell back to a driver that shows nothing: the game would run unseen,
    // its music playing, until killed.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if ((!x11 && !wayland) || attempt == kDisplayTries) break;
    SDL_Delay(kDisplayRetryMs);
  }
  SayNoDisplay(x11, wayland);
  return false;
}

// For sanitizer builds only (the hook is unused otherwise): libdbus, which
// SDL opens when its video starts, keeps a buffer it never frees when no
// session bus can be reached. That is the library's, not the game's, and
// must not fail the exit of the game or of a test program. It lives here,
// beside the start of the video, because every program that starts it
// links this file (a hook in a file nothing calls would stay in the
// archive).
extern "C" const char *__lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
