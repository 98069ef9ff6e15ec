// Endings from outside, turned into the close box's quit request.
//
// Signals: SDL already turns SIGINT and SIGTERM into a quit; SIGHUP and
// SIGQUIT would end the program on the spot, so their handler only notes the
// signal and the next pump asks the program to quit. A signal the program
// was started ignoring (nohup) stays ignored. SIGXFSZ is ignored: past a
// file size limit a write then fails with EFBIG, the save drops its
// temporary file and the old profile stays. SIGPIPE is ignored too: a
// message to a pipe nobody reads fails instead of ending the game.
//
// X11: Xlib's default handlers end the program when the connection breaks
// (the server died, or the client was killed) and on any protocol error
// (the window destroyed under the game). Ours note it and return; Xlib marks
// a broken connection dead, so every later call returns at once, and the
// window's teardown then leaves the display alone.
#include "kit/internal/endings_sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <signal.h>

#include <cstdio>

#include "kit/internal/sdl_window.h"
#include "kit/internal/window_state.h"

// The signal that ended the game, 0 while none came.
static volatile sig_atomic_t endingSignal;
// The display connection broke (set on the thread that met it).
static volatile sig_atomic_t displayLost;
// The display refused a request: the window is gone.
static volatile sig_atomic_t displayRefused;
// Whether the ending has been told on stderr.
static bool told;

static void NoteSignal(int signal) { endingSignal = signal; }

static void CatchUnlessIgnored(int signal) {
  struct sigaction old {};
  if (sigaction(signal, nullptr, &old) != 0) return;
  if (old.sa_handler == SIG_IGN || old.sa_handler == NoteSignal) return;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Restarted: the music thread's reads and the frame's sleeps go on.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

#if defined(SDL_VIDEO_DRIVER_X11)

using ErrorHandler = int (*)(Display *, XErrorEvent *);
using IoHandler = int (*)(Display *);
using IoExitHandler = void (*)(Display *, void *);

// Xlib is the one SDL loaded; the game does not link it itself.
struct XlibCalls {
  ErrorHandler (*setErrorHandler)(ErrorHandler);
  IoHandler (*setIoErrorHandler)(IoHandler);
  void (*setIoErrorExitHandler)(Display *, IoExitHandler, void *);
  int (*getErrorText)(Display *, int, char *, int);
};
static XlibCalls xlib;

static int OnProtocolError(Display *display, XErrorEvent *error) {
  if (!displayRefused && xlib.getErrorText) {
    char text[128] = "";
    xlib.getErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr,
                 "quilbara: the display refused a request (%s, request %d, resource 0x%lx): "
                 "the window is gone; saving and ending\n",
                 text, int(error->request_code), static_cast<unsigned long>(error->resourceid));
  }
  displayRefused = 1;
  return 0;
}

static int OnBrokenConnection(Display *) {
  displayLost = 1;
  return 0;
}

// Called instead of exit() once the connection broke.
static void OnBrokenConnectionExit(Display *, void *) { displayLost = 1; }

void SdlEndingsWatchWindow() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdlWindow.window || !SDL_GetWindowWMInfo(sdlWindow.window, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  void *library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return;
  xlib.setErrorHandler =
      reinterpret_cast<decltype(xlib.setErrorHandler)>(dlsym(library, "XSetErrorHandler"));
  xlib.setIoErrorHandler =
      reinterpret_cast<decltype(xlib.setIoErrorHandler)>(dlsym(library, "XSetIOErrorHandler"));
  xlib.setIoErrorExitHandler = reinterpret_cast<decltype(xlib.setIoErrorExitHandler)>(
      dlsym(library, "XSetIOErrorExitHandler"));
  xlib.getErrorText =
      reinterpret_cast<decltype(xlib.getErrorText)>(dlsym(library, "XGetErrorText"));
  dlclose(library);  // SDL keeps it loaded
  if (xlib.setErrorHandler) xlib.setErrorHandler(OnProtocolError);
  // Without an exit handler (Xlib before 1.7) a returning handler is
  // followed by exit(1) anyway: the default one stays.
  if (xlib.setIoErrorHandler && xlib.setIoErrorExitHandler) {
    xlib.setIoErrorHandler(OnBrokenConnection);
    xlib.setIoErrorExitHandler(info.info.x11.display, OnBrokenConnectionExit, nullptr);
  }
}

#else
void SdlEndingsWatchWindow() {}
#endif

void SdlEndingsInstall() {
  CatchUnlessIgnored(SIGHUP);
  CatchUnlessIgnored(SIGQUIT);
  signal(SIGXFSZ, SIG_IGN);
  // Started as `quilbara 2>&1 | less` from a terminal that then closes: the
  // pager goes first, and the game's next line on stderr must fail rather
  // than end the game before it has saved.
  signal(SIGPIPE, SIG_IGN);
}

void SdlEndingsPoll() {
  const int signal = endingSignal;
  if (!signal && !displayLost && !displayRefused) return;
  windowState.quitRequested = true;
  if (told) return;
  told = true;
  if (displayLost) {
    std::fprintf(stderr, "quilbara: the connection to the display was lost: saving and ending\n");
  } else if (signal) {
    std::fprintf(stderr, "quilbara: ended by signal %d (%s): saving and ending\n", signal,
                 signal == SIGHUP ? "hangup" : "quit");
  }
}

bool SdlWindowGone() { return displayLost || displayRefused; }
