// SDL events into the kit's input state and message queue, the wait for a
// key release and the system cursor. Key presses (repeats included: the menu
// moves on them) are queued one message each; mouse motion only updates the
// polled position and leaves a single coalesced message that is handed out
// when no other message waits, so motion never holds up a key press.
#include <SDL.h>

#include "kit/backend.h"
#include "kit/input_state.h"
#include "kit/sdl/sdl_window.h"
#include "kit/window_state.h"

// The mouse moved since the last motion message went out.
static bool motionWaiting;
// Keys pressed since the last pump, and those of them already released
// again: a tap shorter than a frame still reads as held for one frame, so
// the game's polling sees it; the release lands at the next pump.
static bool pressedSincePump[kKeyCount];
static bool releaseWaiting[kKeyCount];
// Cursor visibility asked for; the entry routine hides it before the video
// subsystem exists, so it is applied again once the window is made.
static bool cursorVisible = true;

// Keys that count by where they sit on the keyboard.
struct ScancodeKey {
  SDL_Scancode scancode;
  int key;
};
static const ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_LEFT, kKeyLeft},     {SDL_SCANCODE_UP, kKeyUp},
    {SDL_SCANCODE_DOWN, kKeyDown},     {SDL_SCANCODE_RIGHT, kKeyRight},
    {SDL_SCANCODE_SPACE, kKeySpace},   {SDL_SCANCODE_RETURN, kKeyEnter},
    {SDL_SCANCODE_KP_ENTER, kKeyEnter}, {SDL_SCANCODE_LCTRL, kKeyLCtrl},
    {SDL_SCANCODE_ESCAPE, kKeyEscape},
};

// Keys that count by the letter printed on them, whatever the layout.
struct KeycodeKey {
  SDL_Keycode keycode;
  int key;
};
static const KeycodeKey kKeycodeKeys[] = {
    {SDLK_p, kKeyP},
    {SDLK_u, kKeyU},
    {SDLK_z, kKeyZ},
};

static int KitKeyOf(const SDL_Keysym &sym) {
  for (const KeycodeKey &k : kKeycodeKeys) {
    if (sym.sym == k.keycode) return k.key;
  }
  for (const ScancodeKey &k : kScancodeKeys) {
    if (sym.scancode == k.scancode) return k.key;
  }
  return kKeyNone;
}

// Whether another physical key that gives this kit key is still down (both
// Enter keys), so releasing one of them does not release the kit key.
static bool OtherKeyHolds(int key, SDL_Scancode released) {
  const Uint8 *state = SDL_GetKeyboardState(nullptr);
  for (const ScancodeKey &k : kScancodeKeys) {
    if (k.key == key && k.scancode != released && state[k.scancode]) return true;
  }
  return false;
}

// Window coordinates into pixels of the 480 by 480 picture, at whatever
// ratio the picture is drawn (HiDPI, fullscreen with borders); clamped to it.
static int ToPicture(int windowCoord, int viewportStart) {
  const Viewport &v = sdlWindow.viewport;
  if (v.size <= 0) return 0;
  float drawable = float(windowCoord) * sdlWindow.pixelRatio - float(viewportStart);
  int p = drawable < 0 ? -1 : int(drawable * float(kPictureSize) / float(v.size));
  return p < 0 ? 0 : p >= kPictureSize ? kPictureSize - 1 : p;
}

static void SetMouse(int windowX, int windowY) {
  inputState.mouseX = ToPicture(windowX, sdlWindow.viewport.x);
  inputState.mouseY = ToPicture(windowY, sdlWindow.viewport.y);
}

static void HandleWindowEvent(const SDL_WindowEvent &w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
      windowState.quitRequested = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      sdlWindow.focused = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      sdlWindow.focused = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      sdlWindow.minimized = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      sdlWindow.minimized = false;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      SdlWindowMeasure();
      break;
    default:
      return;  // moves, enter and leave: nothing the game hears of
  }
  EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
}

void SdlHandleEvent(const SDL_Event &e) {
  switch (e.type) {
    case SDL_QUIT:
      windowState.quitRequested = true;
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_KEYDOWN: {
      int key = KitKeyOf(e.key.keysym);
      if (key != kKeyNone) {
        inputState.keys[key] = true;
        pressedSincePump[key] = true;
        releaseWaiting[key] = false;
      }
      EventQueuePush(KitEvent{kKitEventKeyDown, key});
      break;
    }
    case SDL_KEYUP: {
      int key = KitKeyOf(e.key.keysym);
      if (key != kKeyNone && !OtherKeyHolds(key, e.key.keysym.scancode)) {
        if (pressedSincePump[key]) {
          releaseWaiting[key] = true;
        } else {
          inputState.keys[key] = false;
        }
      }
      EventQueuePush(KitEvent{kKitEventOther, key});
      break;
    }
    case SDL_MOUSEMOTION:
      SetMouse(e.motion.x, e.motion.y);
      motionWaiting = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      SetMouse(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) {
        inputState.mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
      }
      EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
      break;
    default:
      break;
  }
}

void SdlPumpEvents() {
  if (!sdlWindow.window) return;
  // Peeked rather than polled: SDL_PollEvent stops at a marker that an
  // earlier SDL_WaitEventTimeout leaves behind, which would hold this
  // frame's events back until the next flip.
  for (int key = 0; key < kKeyCount; key++) {
    if (releaseWaiting[key]) inputState.keys[key] = false;
    releaseWaiting[key] = pressedSincePump[key] = false;
  }
  SDL_PumpEvents();
  static SDL_Event batch[64];
  int count;
  while ((count = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    for (int i = 0; i < count; i++) SdlHandleEvent(batch[i]);
  }
}

void SdlDispatchMessage() {
  KitEvent event;
  if (!EventQueuePop(&event)) {
    if (!motionWaiting) return;
    motionWaiting = false;
    event = KitEvent{kKitEventOther, kKeyNone};
  }
  if (windowState.callback) windowState.callback(event);
}

void SdlInputReset() {
  inputState = InputState{};
  for (int key = 0; key < kKeyCount; key++) releaseWaiting[key] = pressedSincePump[key] = false;
  EventQueueClear();
  motionWaiting = false;
}

void SdlApplyCursor() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(cursorVisible ? SDL_ENABLE : SDL_DISABLE);
}

void BackendSetCursorVisible(bool visible) {
  cursorVisible = visible;
  SdlApplyCursor();
}

void BackendWaitKeyRelease(int key) {
  if (key < 0 || key >= kKeyCount) return;
  // Ends when the key is up, and also when the window closes or goes to the
  // back (its key-up may then never come).
  while (sdlWindow.window) {
    SdlPumpEvents();
    if (!inputState.keys[key] || windowState.quitRequested || !SdlWindowInFront()) return;
    SDL_Delay(5);
  }
}
