// The page's events into the kit's input state and message queue, as the SDL
// backend does it for a desktop window: key presses (repeats included) are
// one message each, mouse motion only moves the polled position and leaves
// one coalesced message, a tap of a key or of the mouse button shorter than
// a frame still reads as held for one frame. Keys count by where they sit
// (the arrows, Space, Enter, left Ctrl, Escape) or by the letter printed on
// them (P, U, Z, F). Game controllers come through the browser's Gamepad API
// onto the desktop's pad map: the standard layout by its buttons, any other
// pad as most of them number theirs (the same first buttons, the left stick
// on the first two axes); a pad's button also starts the sound. F11 belongs
// to the page (fullscreen), and once the game has ended every key is the
// page's again.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "kit/internal/backend.h"
#include "kit/internal/input_state.h"
#include "kit/internal/pad_map.h"
#include "kit/internal/web_window.h"
#include "kit/internal/window_fit.h"
#include "kit/internal/window_state.h"

namespace {

bool cursorVisible = true;

bool started;  // the callbacks are registered (once for the page's life)

struct CodeKey {
  const char *code;  // KeyboardEvent.code: the key's place on the keyboard
  int key;
};
const CodeKey kCodeKeys[] = {
    {"ArrowLeft", kKeyLeft},    {"ArrowUp", kKeyUp},        {"ArrowDown", kKeyDown},
    {"ArrowRight", kKeyRight},  {"Space", kKeySpace},       {"Enter", kKeyEnter},
    {"NumpadEnter", kKeyEnter}, {"ControlLeft", kKeyLCtrl}, {"Escape", kKeyEscape},
};
struct LetterKey {
  char letter;  // KeyboardEvent.key, either case
  int key;
};
// F: a watched replay's fast-forward.
const LetterKey kLetterKeys[] = {{'p', kKeyP}, {'u', kKeyU}, {'z', kKeyZ}, {'f', kKeyF}};

int KitKeyOf(const EmscriptenKeyboardEvent &e) {
  if (e.key[0] && !e.key[1]) {
    const char letter = char(e.key[0] | 0x20);
    for (const LetterKey &k : kLetterKeys)
      if (letter == k.letter) return k.key;
  }
  for (const CodeKey &k : kCodeKeys)
    if (std::strcmp(e.code, k.code) == 0) return k.key;
  return kKeyNone;
}

// Whether the other physical key of this kit key is still down (both Enter
// keys), so releasing one does not release the kit key.
bool enterDown[2];

// The standard gamepad layout's buttons in the kit's pad inputs.
struct PadButtonMap {
  int button;
  PadInput input;
};
const PadButtonMap kPadButtons[] = {
    {0, kPadA},
    {1, kPadB},
    {2, kPadX},
    {3, kPadY},
    {8, kPadBack},
    {9, kPadStart},
    {4, kPadLeftShoulder},
    {5, kPadRightShoulder},
    {12, kPadDpadUp},
    {13, kPadDpadDown},
    {14, kPadDpadLeft},
    {15, kPadDpadRight},
};
constexpr int kWebPads = 8;
struct WebPad {
  bool attached;
  bool buttons[17];
  int stickX, stickY;
};
WebPad pads[kWebPads];

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent *e, void *) {
  // The goodbye page's button takes Enter and Space.
  if (!webWindow.created) return EM_FALSE;
  if (std::strcmp(e->code, "F11") == 0) return EM_FALSE;  // the page's
  const int key = KitKeyOf(*e);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (std::strcmp(e->code, "Enter") == 0) enterDown[0] = down;
  if (std::strcmp(e->code, "NumpadEnter") == 0) enterDown[1] = down;
  if (down) {
    KeyboardKeyDown(key);
    EventQueuePush(KitEvent{kKitEventKeyDown, key});
  } else {
    const bool otherEnter = key == kKeyEnter && (enterDown[0] || enterDown[1]);
    if (!otherEnter) KeyboardKeyUp(key);
    EventQueuePush(KitEvent{kKitEventOther, key});
  }
  ComposeInputKeys();
  // The game's keys do not scroll the page or reach the browser; the rest
  // (reload, the browser's own shortcuts) do.
  return key != kKeyNone;
}

// Canvas coordinates (CSS pixels) into the 480 by 480 picture, at the
// page's scale; clamped to it.
void SetMouse(long x, long y) {
  double width = 0, height = 0;
  if (emscripten_get_element_css_size("#canvas", &width, &height) != EMSCRIPTEN_RESULT_SUCCESS ||
      width <= 0 || height <= 0)
    return;
  const int px = int(std::floor(double(x) * kPictureSize / width));
  const int py = int(std::floor(double(y) * kPictureSize / height));
  inputState.mouseX = px < 0 ? 0 : px >= kPictureSize ? kPictureSize - 1 : px;
  inputState.mouseY = py < 0 ? 0 : py >= kPictureSize ? kPictureSize - 1 : py;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent *e, void *) {
  SetMouse(e->targetX, e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    MotionMessageWaiting();
    return EM_FALSE;
  }
  if (e->button == 0) {
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
      MouseButtonDown();
    else
      MouseButtonUp();
  }
  EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
  return EM_FALSE;
}

// A release outside the canvas still lets go of the button.
EM_BOOL OnWindowMouseUp(int, const EmscriptenMouseEvent *e, void *) {
  if (e->button == 0 && inputState.mouseDown) {
    MouseButtonUp();
    EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
  }
  return EM_FALSE;
}

void PadsForget() {
  for (int i = 0; i < kWebPads; i++) {
    if (!pads[i].attached) continue;
    PadDetach(i);
    PadAttach(i);
    pads[i] = WebPad{true, {}, 0, 0};
  }
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent *, void *) {
  webWindow.focused = type == EMSCRIPTEN_EVENT_FOCUS;
  // A page in the back hears no key-ups: what was held is let go now.
  if (!webWindow.focused) {
    KeyboardReleaseAll();
    enterDown[0] = enterDown[1] = false;
    PadsForget();
    ComposeInputKeys();
  }
  EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent *e, void *) {
  webWindow.visible = !e->hidden;
  if (e->hidden)
    WebStoragePageHidden();
  else
    WebStoragePageShown();
  EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
  return EM_FALSE;
}

const char *OnBeforeUnload(int, const void *, void *) {
  WebStoragePageHidden();
  return nullptr;  // no question to the player
}

void SamplePads() {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < kWebPads; i++) {
    EmscriptenGamepadEvent state;
    // A pad without the standard mapping is read as if it had it: the
    // first buttons and the first two axes mean the same on most pads.
    const bool there = i < count &&
                       emscripten_get_gamepad_status(i, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
                       state.connected;
    WebPad &pad = pads[i];
    if (!there) {
      if (pad.attached) PadDetach(i);
      pad = WebPad{};
      continue;
    }
    // Buttons already held when the game first sees the pad (the press
    // that started the page) are not presses: they count from their release.
    const bool fresh = !pad.attached;
    if (fresh) {
      if (!PadAttach(i)) continue;
      pad = WebPad{true, {}, 0, 0};
    }
    for (const PadButtonMap &map : kPadButtons) {
      const bool down = map.button < state.numButtons && state.digitalButton[map.button];
      if (fresh) {
        pad.buttons[map.button] = down;
        continue;
      }
      if (down != pad.buttons[map.button]) {
        pad.buttons[map.button] = down;
        PadButton(i, map.input, down);
        // Browsers start the sound on a key or a click; a pad is as good.
        if (down) WebAudioWake();
      }
    }
    const int x = state.numAxes > 0 ? int(state.axis[0] * 32767.0) : 0;
    const int y = state.numAxes > 1 ? int(state.axis[1] * 32767.0) : 0;
    if (x != pad.stickX || y != pad.stickY) {
      pad.stickX = x;
      pad.stickY = y;
      PadStick(i, x, y);
    }
  }
}

}  // namespace

void WebInputStart() {
  if (started) return;
  started = true;
  const char *window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(window, nullptr, EM_TRUE, OnKey);
  emscripten_set_mousemove_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(window, nullptr, EM_FALSE, OnWindowMouseUp);
  emscripten_set_focus_callback(window, nullptr, EM_TRUE, OnFocus);
  emscripten_set_blur_callback(window, nullptr, EM_TRUE, OnFocus);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
  emscripten_set_beforeunload_callback(nullptr, OnBeforeUnload);
}

void WebInputPump() {
  InputPumpStart();
  SamplePads();
  ComposeInputKeys();
}

void WebInputReset() {
  InputStateReset();
  enterDown[0] = enterDown[1] = false;
  PadsForget();
}

// clang-format off
EM_JS(void, WebSetCursor, (bool visible), {
  const canvas = document.getElementById("canvas");
  if (canvas) canvas.style.cursor = visible ? "" : "none";
});
// clang-format on

void BackendSetCursorVisible(bool visible) {
  cursorVisible = visible;
  WebSetCursor(cursorVisible);
}

void BackendWaitKeyRelease(int key) {
  if (key < 0 || key >= kKeyCount) return;
  // Ends when the key is up, and also when the game is closed or the page
  // goes to the back (its key-up may then never come). The page runs
  // meanwhile: its key-up lands between two of these naps.
  while (webWindow.created) {
    WebInputPump();
    if (!inputState.keys[key] || windowState.quitRequested || !WebWindowInFront()) return;
    emscripten_sleep(5);
  }
}
