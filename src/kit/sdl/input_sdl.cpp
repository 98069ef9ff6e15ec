// SDL events into the kit's input state and message queue, the wait for a
// key release and the system cursor. Key presses (repeats included: the menu
// moves on them) are queued one message each; mouse motion only updates the
// polled position and leaves a single coalesced message that is handed out
// when no other message waits, so motion never holds up a key press. A key
// tap or a click shorter than a frame reads as held for one frame.
//
// Game controllers come and go through SDL's game controller API (which
// reads SDL_GAMECONTROLLERCONFIG itself) and are mapped onto kit keys by
// pad_map; the keys the game polls are the keyboard's held keys and the
// pads' put together after every pump. F11 and Alt+Enter belong to the kit
// (fullscreen) and never reach the game.
#include <SDL.h>

#include "kit/internal/audio_sdl.h"
#include "kit/internal/backend.h"
#include "kit/internal/endings_sdl.h"
#include "kit/internal/frame_repeat.h"
#include "kit/internal/gl_renderer.h"
#include "kit/internal/input_state.h"
#include "kit/internal/pad_map.h"
#include "kit/internal/sdl_window.h"
#include "kit/internal/window_state.h"
#include "kit/internal/window_x11.h"

// The Enter whose press toggled fullscreen with Alt: its repeats and its
// release are the kit's too.
static bool enterIsKits;

// The open controllers, by SDL instance id; pad_map holds what they press.
struct OpenPad {
  SDL_GameController *controller;  // null for a free slot
  SDL_JoystickID id;
  int stickX, stickY;  // last left-stick axes, sent to PadStick together
};
static OpenPad openPads[kPadSlots];

// SDL's controller buttons in the kit's pad inputs; the rest mean nothing.
struct PadButtonMap {
  SDL_GameControllerButton button;
  PadInput input;
};
static const PadButtonMap kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
};
// Cursor visibility asked for; the entry routine hides it before the video
// subsystem exists, so it is applied again once the window is made.
static bool cursorVisible = true;

// Keys that count by where they sit on the keyboard.
struct ScancodeKey {
  SDL_Scancode scancode;
  int key;
};
static const ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_LEFT, kKeyLeft},      {SDL_SCANCODE_UP, kKeyUp},
    {SDL_SCANCODE_DOWN, kKeyDown},      {SDL_SCANCODE_RIGHT, kKeyRight},
    {SDL_SCANCODE_SPACE, kKeySpace},    {SDL_SCANCODE_RETURN, kKeyEnter},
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
    {SDLK_f, kKeyF},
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
// scale and place the picture is drawn (scaled window, HiDPI, fullscreen
// with borders); clamped to it.
static void SetMouse(int windowX, int windowY) {
  if (sdlWindow.viewport.size <= 0) return;
  MapMouse(sdlWindow.viewport, sdlWindow.pixelRatio, windowX, windowY, &inputState.mouseX,
           &inputState.mouseY);
}

static OpenPad *FindOpenPad(SDL_JoystickID id) {
  for (OpenPad &pad : openPads) {
    if (pad.controller && pad.id == id) return &pad;
  }
  return nullptr;
}

// A controller plugged in (or there at start: SDL reports those the same
// way). Joysticks SDL has no controller mapping for are left alone.
static void OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || FindOpenPad(id)) return;
  for (OpenPad &pad : openPads) {
    if (pad.controller) continue;
    SDL_GameController *controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (!PadAttach(id)) {
      SDL_GameControllerClose(controller);
      return;
    }
    pad = OpenPad{controller, id, 0, 0};
    return;
  }
}

static void CloseController(SDL_JoystickID id) {
  OpenPad *pad = FindOpenPad(id);
  if (!pad) return;
  PadDetach(id);
  SDL_GameControllerClose(pad->controller);
  *pad = OpenPad{};
}

static void ControllerButton(const SDL_ControllerButtonEvent &b) {
  for (const PadButtonMap &map : kPadButtons) {
    if (map.button == b.button) {
      PadButton(b.which, map.input, b.state == SDL_PRESSED);
      return;
    }
  }
}

static void ControllerAxis(const SDL_ControllerAxisEvent &a) {
  OpenPad *pad = FindOpenPad(a.which);
  if (!pad) return;
  if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) {
    pad->stickX = a.value;
  } else if (a.axis == SDL_CONTROLLER_AXIS_LEFTY) {
    pad->stickY = a.value;
  } else {
    return;
  }
  PadStick(a.which, pad->stickX, pad->stickY);
}

static bool IsEnter(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

// F11 and Alt+Enter: fullscreen on or off at the press; the press, its
// repeats and its release are not the game's. True when the event was one.
static bool KitOwnKey(const SDL_KeyboardEvent &k) {
  SDL_Scancode scancode = k.keysym.scancode;
  bool down = k.type == SDL_KEYDOWN;
  if (scancode == SDL_SCANCODE_F11) {
    if (down && !k.repeat) SdlWindowToggleFullscreen();
    return true;
  }
  if (!IsEnter(scancode)) return false;
  if (down && !k.repeat && (k.keysym.mod & KMOD_ALT)) {
    enterIsKits = true;
    SdlWindowToggleFullscreen();
    return true;
  }
  if (!enterIsKits) return false;
  if (!down) enterIsKits = false;
  return true;
}

// The controllers stay open; only what they hold is forgotten.
static void PadsForget() {
  for (OpenPad &pad : openPads) {
    if (!pad.controller) continue;
    PadDetach(pad.id);
    PadAttach(pad.id);
    pad.stickX = pad.stickY = 0;
  }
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
      // SDL sends no controller input to a window in the back, releases
      // included: what the pads held is let go now rather than left stuck.
      PadsForget();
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
      // On X11 the window's own events give its size (SDL's may be only
      // what it asked for).
      if (!SdlX11SizesWatched()) {
        SdlWindowMeasure();
        GlRendererResetView();
      }
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      // Another display may have another refresh rate.
      SdlWindowCheckDisplay();
      return;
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
      // Exposed, resized, shown, focused: the window may have lost what it
      // showed, so the next frame is drawn whatever it holds.
      FrameForget();
      HandleWindowEvent(e.window);
      break;
    case SDL_KEYDOWN: {
      if (KitOwnKey(e.key)) break;
      int key = KitKeyOf(e.key.keysym);
      KeyboardKeyDown(key);
      EventQueuePush(KitEvent{kKitEventKeyDown, key});
      break;
    }
    case SDL_KEYUP: {
      if (KitOwnKey(e.key)) break;
      int key = KitKeyOf(e.key.keysym);
      if (key != kKeyNone && !OtherKeyHolds(key, e.key.keysym.scancode)) KeyboardKeyUp(key);
      EventQueuePush(KitEvent{kKitEventOther, key});
      break;
    }
    case SDL_MOUSEMOTION:
      SetMouse(e.motion.x, e.motion.y);
      MotionMessageWaiting();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      SetMouse(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (e.type == SDL_MOUSEBUTTONDOWN)
          MouseButtonDown();
        else
          MouseButtonUp();
      }
      EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
      break;
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseController(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      ControllerButton(e.cbutton);
      break;
    case SDL_CONTROLLERAXISMOTION:
      ControllerAxis(e.caxis);
      break;
    case SDL_AUDIODEVICEADDED:
    case SDL_AUDIODEVICEREMOVED:
      SdlAudioDeviceEvent(e.adevice);
      return;
    case SDL_SYSWMEVENT:
      SdlX11Event(e.syswm.msg);
      return;
    case SDL_DISPLAYEVENT:
      // A display came, went or changed its mode: choose the pacing anew.
      SdlWindowChoosePacing();
      return;
    default:
      return;
  }
  ComposeInputKeys();
}

void SdlPumpEvents() {
  if (!sdlWindow.window) return;
  // Peeked rather than polled: SDL_PollEvent stops at a marker that an
  // earlier SDL_WaitEventTimeout leaves behind, which would hold this
  // frame's events back until the next flip.
  InputPumpStart();
  ComposeInputKeys();
  SDL_PumpEvents();
  static SDL_Event batch[64];
  int count;
  while ((count = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    for (int i = 0; i < count; i++) SdlHandleEvent(batch[i]);
  }
  SdlEndingsPoll();
}

void SdlInputReset() {
  InputStateReset();
  enterIsKits = false;
  PadsForget();
}

void SdlInputShutdown() {
  for (OpenPad &pad : openPads) {
    if (pad.controller) CloseController(pad.id);
  }
  PadsReset();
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
