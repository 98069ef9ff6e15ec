// GameWindow on SDL2 with an OpenGL context: the one window of the program,
// its frame flip (fade, present, one message, pacing, waiting while in the
// back) and the kit's message boxes. The shell creates it once.
//
// The window opens as the 480 by 480 picture at the largest whole scale
// that fits the usable desktop with its frame, and can be resized and
// maximised (the picture at the largest whole scale that fits, centred,
// shrunk and smoothed below 480); F11 and Alt+Enter switch to desktop
// fullscreen and back. Pacing (internal/window_fit.h): present
// with vertical sync at a swap interval of 1 where it is offered, then hold
// until 14 ms after the previous flip; without vertical sync the hold paces
// alone.
#include <SDL.h>
#include <SDL_opengl.h>

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/graphics.h"
#include "kit/internal/audio_sdl.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/endings_sdl.h"
#include "kit/internal/frame_repeat.h"
#include "kit/internal/gl_renderer.h"
#include "kit/internal/input_state.h"
#include "kit/internal/pad_map.h"
#include "kit/internal/renderer_cores.h"
#include "kit/internal/renderer_threads.h"
#include "kit/internal/sdl_window.h"
#include "kit/internal/tga.h"
#include "kit/internal/video_start.h"
#include "kit/internal/window_state.h"
#include "kit/internal/window_x11.h"
#include "kit/system.h"

SdlWindow sdlWindow;

static bool audioOpen;      // SdlAudioOpen ran and SdlAudioClose is owed
static int64_t lastFlip;    // CLOCK_MONOTONIC nanoseconds when the last flip let go
static bool presentedOnce;  // the first frame has been shown (for QUILBARA_TIMING)
// A replay watched fast (kit/playback.h): frames go by four times as quickly
// and only those a frame time after the last one shown are presented.
static bool watchingFast;
static int64_t lastShown;  // CLOCK_MONOTONIC nanoseconds of the last present
// Where llvmpipe's workers run; movesCores while there are workers the kit
// may move (a software renderer whose worker count the player left to it).
static RendererCores cores;
static bool movesCores;

// When the program was loaded, for the start-up time QUILBARA_TIMING prints.
static timespec loadedAt = [] {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}();

static double SecondsSince(const timespec &from) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec - from.tv_sec) + double(now.tv_nsec - from.tv_nsec) * 1e-9;
}

static int64_t NowNanos() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void SdlWindowLayOut(int drawableWidth, int drawableHeight) {
  sdlWindow.drawableWidth = drawableWidth;
  sdlWindow.drawableHeight = drawableHeight;
  // Plain, scaled, resized, HiDPI or fullscreen alike: the largest whole
  // scale that fits, centred (shrunk and smoothed below 480).
  sdlWindow.viewport = FitViewport(drawableWidth, drawableHeight);
  GlRendererResetView();
}

void SdlWindowMeasure() {
  if (!sdlWindow.window) return;
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(sdlWindow.window, &w, &h);
  SDL_GL_GetDrawableSize(sdlWindow.window, &dw, &dh);
  if (dw <= 0 || dh <= 0) dw = w, dh = h;
  sdlWindow.pixelRatio = w > 0 ? float(dw) / float(w) : 1.0f;
  SdlWindowLayOut(dw, dh);
}

static bool TimingWanted() {
  static const bool wanted = [] {
    const char *timing = std::getenv("QUILBARA_TIMING");
    return timing && *timing == '1';
  }();
  return wanted;
}

// QUILBARA_TIMING=1: the frames flipped each 5 s of wall clock, so the rate
// the game really runs at on a display can be read off.
static void ReportFrameRate(int64_t now) {
  static int64_t since;
  static int frames;
  if (since == 0) since = now;
  frames++;
  if (now - since < 5000000000LL) return;
  double seconds = double(now - since) * 1e-9;
  std::fprintf(stderr, "quilbara: %d frames in %.2f s, %.1f frames/s (%.2f ms a frame)\n", frames,
               seconds, frames / seconds, seconds * 1000.0 / frames);
  since = now;
  frames = 0;
}

void SdlWindowChoosePacing() {
  if (!sdlWindow.window) return;
  int display = SDL_GetWindowDisplayIndex(sdlWindow.window);
  SDL_DisplayMode mode{};
  int hz = 0;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) hz = mode.refresh_rate;
  // The rate is only reported: the interval is 1 on every display. A driver
  // without vertical sync refuses it; the 14 ms hold then paces alone.
  int interval = kSwapInterval;
  if (SDL_GL_SetSwapInterval(interval) != 0) {
    interval = 0;
    SDL_GL_SetSwapInterval(0);
  }
  sdlWindow.displayIndex = display;
  sdlWindow.refreshHz = hz;
  sdlWindow.swapInterval = interval;
  if (TimingWanted()) {
    std::fprintf(stderr, "quilbara: display %d at %d Hz, swap interval %d\n", display, hz,
                 interval);
  }
}

void SdlWindowCheckDisplay() {
  if (!sdlWindow.window) return;
  if (SDL_GetWindowDisplayIndex(sdlWindow.window) != sdlWindow.displayIndex) {
    SdlWindowChoosePacing();
  }
}

void SdlWindowToggleFullscreen() {
  if (!sdlWindow.window) return;
  bool fullscreen = !sdlWindow.fullscreen;
  if (SDL_SetWindowFullscreen(sdlWindow.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
      0) {
    return;
  }
  sdlWindow.fullscreen = fullscreen;
  FrameForget();
  if (fullscreen) {
    sdlWindow.windowedWidth = sdlWindow.drawableWidth;
    sdlWindow.windowedHeight = sdlWindow.drawableHeight;
  } else if (sdlWindow.windowedWidth > 0) {
    // Back to the window as the player had it.
    SDL_SetWindowSize(sdlWindow.window, int(sdlWindow.windowedWidth / sdlWindow.pixelRatio),
                      int(sdlWindow.windowedHeight / sdlWindow.pixelRatio));
  }
  // SDL says at once the size it asked for; on X11 the window's own events
  // tell the size it really takes, if any (no window manager: none).
  if (!SdlX11SizesWatched()) SdlWindowMeasure();
  SdlWindowChoosePacing();
}

bool SdlWindowInFront() { return sdlWindow.window && sdlWindow.focused && !sdlWindow.minimized; }

static bool HasDisplay() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
  }
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void BackendShowMessage(const char *title, const char *text) {
  std::fprintf(stderr, "%s: %s\n", title, text);
  if (HasDisplay()) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, sdlWindow.window);
  }
}

GameWindow::GameWindow() {
  windowState.quitRequested = false;
  windowState.fade = 1.0f;
  windowState.callback = nullptr;
}

static void CloseWindow() {
  if (SdlWindowGone()) {
    // Every call would go to a dead connection: the process ends anyway.
    sdlWindow = SdlWindow{};
    return;
  }
  GlRendererShutdown();
  if (sdlWindow.context) SDL_GL_DeleteContext(sdlWindow.context);
  if (sdlWindow.window) SDL_DestroyWindow(sdlWindow.window);
  sdlWindow = SdlWindow{};
}

GameWindow::~GameWindow() {
  if (audioOpen) SdlAudioClose();
  audioOpen = false;
  SdlInputShutdown();
  CloseWindow();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (!SdlWindowGone()) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  windowState.screenSizeSet = false;
  windowState.quitRequested = true;
  windowState.callback = nullptr;
}

// Where a window of w by h goes: centred, except along a side of the usable
// desktop too short for it, where it starts at the edge rather than hang off
// both ends (a 480 by 480 window on a 320 by 240 screen would sit at -80,
// -120).
static void WindowOrigin(const SDL_Rect *usable, int w, int h, int *x, int *y) {
  *x = SDL_WINDOWPOS_CENTERED;
  *y = SDL_WINDOWPOS_CENTERED;
  if (!usable) return;
  if (w > usable->w) *x = usable->x;
  if (h > usable->h) *y = usable->y;
}

// llvmpipe's worker count, set before the window loads OpenGL: Mesa reads
// LP_NUM_THREADS once, as the driver starts. Only where the player has not
// set it; no other driver reads it, and once the context names its renderer
// the kit's own value is taken back anywhere but on a software one. True
// when the kit set it.
static bool AskSoftwareRendererThreads() {
  if (std::getenv("LP_NUM_THREADS")) return false;
  const int threads = SoftwareRendererThreads(SDL_GetCPUCount());
  if (threads <= 0) return false;
  char value[16];
  std::snprintf(value, sizeof value, "%d", threads);
  return setenv("LP_NUM_THREADS", value, 0) == 0;
}

static void KeepSoftwareRendererThreads(bool asked, bool software) {
  if (asked && !software) unsetenv("LP_NUM_THREADS");
  if (asked && software && TimingWanted()) {
    std::fprintf(stderr, "quilbara: llvmpipe worker threads: %s (the kit's choice)\n",
                 std::getenv("LP_NUM_THREADS"));
  }
}

static void SetColourAttributes(bool sixteenBit) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  if (sixteenBit) {
    // At least 5-6-5; the system may give more, which is as good.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
  }
}

// What the frame fit needs to know after Create: the usable desktop, the
// renderer's cap, and how many more flips to wait for the window manager's
// frame (0 once fitted or given up).
static SDL_Rect fitUsable;
static bool fitSoftware;
static int fitFlipsLeft;

// A while after the window shows, the window manager says what frame it
// draws around it: the scale is chosen again with it (a frame taller than
// guessed may not fit, a smaller one may leave room), and the window with
// its frame is centred on the usable desktop. Once; given up after about
// two seconds without a frame (no window manager).
static void SdlWindowFitFrame() {
  if (fitFlipsLeft <= 0 || !sdlWindow.window) return;
  fitFlipsLeft--;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (sdlWindow.fullscreen) {
    fitFlipsLeft = 0;
    return;
  }
  if (SDL_GetWindowBordersSize(sdlWindow.window, &top, &left, &bottom, &right) != 0 ||
      top + left + bottom + right == 0) {
    return;
  }
  fitFlipsLeft = 0;
  const SDL_Rect &usable = fitUsable;
  int scale = WindowScaleFor(usable.w, usable.h, left + right, top + bottom);
  if (fitSoftware && scale > kSoftwareRendererMaxScale) scale = kSoftwareRendererMaxScale;
  const int side = kPictureSize * scale;
  if (scale != sdlWindow.windowScale) {
    SDL_SetWindowSize(sdlWindow.window, side, side);
    sdlWindow.windowScale = scale;
    if (!SdlX11SizesWatched()) SdlWindowMeasure();
  }
  int x = usable.x + left + (usable.w - left - right - side) / 2;
  int y = usable.y + top + (usable.h - top - bottom - side) / 2;
  if (x < usable.x + left) x = usable.x + left;
  if (y < usable.y + top) y = usable.y + top;
  SDL_SetWindowPosition(sdlWindow.window, x, y);
}

// The window's own icon, for window managers that do not find it through
// the desktop entry. A missing or broken file leaves the system's.
static void SdlWindowSetIcon() {
  TgaImage icon;
  if (!TgaLoadFile(SystemTools::MakeFilePath("data\\icon.tga"), &icon)) return;
  SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(sdlWindow.window, surface);
  SDL_FreeSurface(surface);
}

bool GameWindow::Create(int width, int height, int depth, bool windowed, const char *title) {
  if (sdlWindow.window) return true;
  // Desktop integration: the window's class matches quilbara.desktop.
  setenv("SDL_VIDEO_X11_WMCLASS", "quilbara", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "quilbara", 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "quilbara");
  SdlEndingsInstall();

  if (!SdlVideoStart()) return false;

  // Controllers are a comfort: without them the game goes on with the keys.
  // SDL reads SDL_GAMECONTROLLERCONFIG here; no mapping of ours overrides it.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  // The largest whole scale whose window and title bar fit the usable
  // desktop (2 on a 1080-line screen and on 1440, 4 on 2160), with the
  // frame guessed until the window manager says what it is.
  SDL_Rect usableBounds;
  const SDL_Rect *usable =
      SDL_GetDisplayUsableBounds(0, &usableBounds) == 0 ? &usableBounds : nullptr;
  const int fittingScale =
      usable ? WindowScaleFor(usable->w, usable->h, kFrameAllowanceWidth, kFrameAllowanceHeight)
             : 1;
  int scale = fittingScale;
  sdlWindow.windowScale = scale;
  const int pictureWidth = width, pictureHeight = height;
  width *= scale;
  height *= scale;
  int x, y;
  WindowOrigin(usable, width, height, &x, &y);

  Uint32 flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  if (!windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const char *name = title ? title : "";
  const bool playerSetThreads = std::getenv("LP_NUM_THREADS") != nullptr;
  const bool askedThreads = AskSoftwareRendererThreads();
  // Ask for 16-bit colour as the game does; if nothing matches, take what
  // the system has.
  for (int attempt = 0; attempt < 2 && !sdlWindow.context; attempt++) {
    SetColourAttributes(attempt == 0 && depth == 16);
    sdlWindow.window = SDL_CreateWindow(name, x, y, width, height, flags);
    if (!sdlWindow.window) continue;
    sdlWindow.context = SDL_GL_CreateContext(sdlWindow.window);
    if (!sdlWindow.context) {
      SDL_DestroyWindow(sdlWindow.window);
      sdlWindow.window = nullptr;
    }
  }
  if (!sdlWindow.context) {
    std::fprintf(stderr, "quilbara: no OpenGL context could be made: %s\n", SDL_GetError());
    KeepSoftwareRendererThreads(askedThreads, false);
    CloseWindow();
    return false;
  }
  SDL_GL_MakeCurrent(sdlWindow.window, sdlWindow.context);
  // A software renderer fills the scaled window on the CPU: above its cap
  // the frame misses its 14 ms (18 ms at scale 6 on a 7680 by 4320 screen).
  // The window is still hidden, so it changes size unseen.
  const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
  const bool software = IsSoftwareRenderer(renderer);
  KeepSoftwareRendererThreads(askedThreads, software);
  cores = RendererCores{};
  movesCores = software && !playerSetThreads && RendererWorkersFind();
  if (movesCores && TimingWanted()) {
    std::fprintf(stderr, "quilbara: llvmpipe's workers held on one core while frames stay light\n");
  }
  if (software && scale > kSoftwareRendererMaxScale) {
    scale = kSoftwareRendererMaxScale;
    width = pictureWidth * scale;
    height = pictureHeight * scale;
    WindowOrigin(usable, width, height, &x, &y);
    SDL_SetWindowSize(sdlWindow.window, width, height);
    SDL_SetWindowPosition(sdlWindow.window, x, y);
  }
  if (TimingWanted()) {
    std::fprintf(stderr, "quilbara: renderer %s, window scale %d%s\n", renderer ? renderer : "?",
                 scale, scale < fittingScale ? " (capped: software renderer)" : "");
  }
  sdlWindow.windowScale = scale;
  sdlWindow.fullscreen = !windowed;
  sdlWindow.displayIndex = -1;
  SdlWindowChoosePacing();

  sdlWindow.focused = true;
  SdlWindowMeasure();
  if (!GlRendererInit()) {
    std::fprintf(stderr, "quilbara: the OpenGL context cannot draw (GL error)\n");
    CloseWindow();
    return false;
  }
  GlRendererResetView();
  SDL_SetWindowMinimumSize(sdlWindow.window, kMinWindowSide, kMinWindowSide);
  SdlX11WatchSizes();
  SdlWindowSetIcon();
  SDL_ShowWindow(sdlWindow.window);
  if (usable) {
    fitUsable = *usable;
    fitSoftware = software;
    fitFlipsLeft = 140;
  }
  SDL_RaiseWindow(sdlWindow.window);
  SdlEndingsWatchWindow();

  // The game reads keys, never text: no input-method work per key.
  SDL_StopTextInput();
  SdlInputReset();
  SdlApplyCursor();
  windowState.screenSizeSet = true;
  windowState.quitRequested = false;
  lastFlip = NowNanos();

  SdlAudioOpen();
  audioOpen = true;
  return true;
}

static void SleepUntil(int64_t nanos) {
  timespec t = {time_t(nanos / 1000000000), long(nanos % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
}

// Waits for the mark without burning the core: one sleep to 1.5 ms before
// it, a second one to just before it (the kernel's high-resolution timer
// wakes within tens of microseconds), and a spin over the last 100 us.
static void WaitUntil(int64_t mark) {
  if (mark - NowNanos() > 1500000) SleepUntil(mark - 1500000);
  if (mark - NowNanos() > 100000) SleepUntil(mark - 100000);
  while (NowNanos() < mark) {}
}

// The least a kept frame lasts: as long as the present it stands in for
// would have waited for vertical sync (a refresh: 16.7 ms at 60 Hz), so a
// paused game blinks at the same pace either way. 0 where the present does
// not wait.
static int64_t KeptFrameNanos() {
  if (sdlWindow.swapInterval <= 0 || sdlWindow.refreshHz <= 0) return 0;
  return 1000000000LL * sdlWindow.swapInterval / sdlWindow.refreshHz;
}

void GameWindow::FlipFrame(bool waitForFocus, bool resetView) {
  if (!sdlWindow.window) {
    drawList.count = 0;
    return;
  }
  // A frame that repeats the one on screen stays there: nothing is drawn or
  // swapped. Only a list that holds the whole frame can tell: one drawn in
  // part already (a grab, a freed picture) is presented.
  float fadeOpacity = windowState.fade < 1.0f ? 1.0f - windowState.fade : 0.0f;
  bool whole = glRendererStats.drawCalls == 0;
  bool kept = whole && FrameRepeatsLast(drawList.ops, drawList.count, fadeOpacity);
  const bool skipped = whole && watchingFast && NowNanos() - lastShown < kMinFrameNanos;
  if (skipped) {
    drawList.count = 0;
    FrameForget();
  } else if (kept) {
    drawList.count = 0;
  } else {
    if (whole) {
      FrameRemember(drawList.ops, drawList.count, fadeOpacity);
    } else {
      FrameForget();
    }
    // Before llvmpipe is handed the frame: a heavy one is filled by every
    // core.
    if (movesCores)
      RendererWorkersMove(RendererCoresBeforeDraw(&cores, drawList.ops, drawList.count));
    BackendFlushDraws();
    if (fadeOpacity > 0.0f) GlRendererDrawFade(fadeOpacity);
    GlRendererPresentFrame();
    SDL_GL_SwapWindow(sdlWindow.window);
    lastShown = NowNanos();
  }
  GlRendererEndFrame();
  if (!presentedOnce) {
    presentedOnce = true;
    if (TimingWanted()) {
      timespec wall;
      clock_gettime(CLOCK_REALTIME, &wall);
      std::fprintf(stderr, "quilbara: first frame presented %.1f ms after load (at %ld.%06ld)\n",
                   SecondsSince(loadedAt) * 1000.0, long(wall.tv_sec), long(wall.tv_nsec / 1000));
    }
  }

  if (resetView) ResetView();

  SdlPumpEvents();
  SdlWindowFitFrame();
  PadFrame();
  SdlAudioService(SDL_GetTicks());
  InputDispatchMessage();

  int64_t release =
      watchingFast ? lastFlip + kMinFrameNanos / 4 : FlipReleaseAt(lastFlip, NowNanos());
  if (kept && release < lastFlip + KeptFrameNanos()) release = lastFlip + KeptFrameNanos();
  WaitUntil(release);
  lastFlip = NowNanos();
  if (TimingWanted()) ReportFrameRate(lastFlip);

  if (waitForFocus) {
    bool waited = false;
    while (!SdlWindowInFront() && !windowState.quitRequested && sdlWindow.window) {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, 100)) SdlHandleEvent(e);
      SdlEndingsPoll();
      waited = true;
    }
    // The time spent in the back is not a frame to make up.
    if (waited) lastFlip = NowNanos();
  }

  // A replay watched: held while its watcher pauses it, the window's
  // messages still handled.
  PlaybackPace pace = PlaybackPaceNow();
  if (pace == PlaybackPace::kHold) {
    while (pace == PlaybackPace::kHold && !windowState.quitRequested && sdlWindow.window) {
      SleepUntil(NowNanos() + kMinFrameNanos);
      SdlPumpEvents();
      SdlAudioService(SDL_GetTicks());
      pace = PlaybackPaceNow();
    }
    lastFlip = NowNanos();
  }
  watchingFast = pace == PlaybackPace::kFast;
  InputPointReached(PlaybackPoint::kFlip);
}

void GameWindow::ResetView() { GlRendererResetView(); }

void GameWindow::Terminate() {
  windowState.quitRequested = true;
  // The context stays until the window object goes, so the pictures the
  // program still frees have something to be freed from.
  if (sdlWindow.window) SDL_HideWindow(sdlWindow.window);
}
