// Input:: over the shared state, and the message queue.
#include "kit/internal/backend.h"
#include "kit/internal/input_state.h"
#include "kit/internal/pad_map.h"
#include "kit/internal/window_state.h"

InputState inputState;

static KitEvent eventQueue[kEventQueueCapacity];
static int eventHead;   // index of the oldest message
static int eventCount;  // messages waiting

void EventQueuePush(const KitEvent &event) {
  if (eventCount == kEventQueueCapacity) return;
  eventQueue[(eventHead + eventCount) % kEventQueueCapacity] = event;
  eventCount++;
}

bool EventQueuePop(KitEvent *event) {
  if (eventCount == 0) return false;
  *event = eventQueue[eventHead];
  eventHead = (eventHead + 1) % kEventQueueCapacity;
  eventCount--;
  return true;
}

void EventQueueClear() { eventHead = eventCount = 0; }

// The mouse moved since the last motion message went out.
static bool motionWaiting;
// Kit keys held on the keyboard alone; inputState.keys adds the pads.
static bool keyboardKeys[kKeyCount];
// Keys pressed since the last pump, and those of them already released
// again, whose release lands at the next pump.
static bool pressedSincePump[kKeyCount];
static bool releaseWaiting[kKeyCount];
// The left button, as the keys: a click shorter than a frame (a tap on a
// touch screen often is) still reads as held for one frame, so the options
// panel's polling sees it.
static bool mousePressedSincePump;
static bool mouseReleaseWaiting;

void KeyboardKeyDown(int key) {
  if (key == kKeyNone) return;
  keyboardKeys[key] = true;
  pressedSincePump[key] = true;
  releaseWaiting[key] = false;
}

void KeyboardKeyUp(int key) {
  if (key == kKeyNone) return;
  if (pressedSincePump[key])
    releaseWaiting[key] = true;
  else
    keyboardKeys[key] = false;
}

void MouseButtonDown() {
  inputState.mouseDown = true;
  mousePressedSincePump = true;
  mouseReleaseWaiting = false;
}

void MouseButtonUp() {
  if (mousePressedSincePump)
    mouseReleaseWaiting = true;
  else
    inputState.mouseDown = false;
}

void InputPumpStart() {
  for (int key = 0; key < kKeyCount; key++) {
    if (releaseWaiting[key]) keyboardKeys[key] = false;
    releaseWaiting[key] = pressedSincePump[key] = false;
  }
  if (mouseReleaseWaiting) inputState.mouseDown = false;
  mousePressedSincePump = mouseReleaseWaiting = false;
}

void KeyboardReleaseAll() {
  for (int key = 0; key < kKeyCount; key++) keyboardKeys[key] = false;
}

void ComposeInputKeys() { ComposeHeldKeys(keyboardKeys, inputState.keys); }

void MotionMessageWaiting() { motionWaiting = true; }

void InputDispatchMessage() {
  KitEvent event;
  if (!EventQueuePop(&event)) {
    if (!motionWaiting) return;
    motionWaiting = false;
    event = KitEvent{kKitEventOther, kKeyNone};
  }
  if (windowState.callback) windowState.callback(event);
}

void InputStateReset() {
  inputState = InputState{};
  for (int key = 0; key < kKeyCount; key++)
    keyboardKeys[key] = releaseWaiting[key] = pressedSincePump[key] = false;
  mousePressedSincePump = mouseReleaseWaiting = false;
  EventQueueClear();
  motionWaiting = false;
}

static void (*inputObserver)(bool afterFlip, bool quitRequested);
static PlaybackFeed playbackFeed;
static PlaybackPacer playbackPacer;
// The close that a playback asked for (its recording's close box, its end,
// the watcher leaving), which a program going on after the watch forgets.
static bool playbackClosed;

void InputPointReached(PlaybackPoint point) {
  if (playbackFeed) {
    PlaybackInput game{};
    playbackFeed(point, &game);
    for (int key = 0; key < kKeyCount; key++) inputState.keys[key] = game.keys[key];
    if (game.quit && !windowState.quitRequested) {
      windowState.quitRequested = true;
      playbackClosed = true;
    }
  }
  if (inputObserver) inputObserver(point == PlaybackPoint::kFlip, windowState.quitRequested);
}

bool PlaybackFeeding() { return playbackFeed != nullptr; }

PlaybackPace PlaybackPaceNow() {
  if (!playbackPacer) return PlaybackPace::kNormal;
  const PlaybackPace pace = playbackPacer(inputState.keys);
  if (pace == PlaybackPace::kLeave && !windowState.quitRequested) {
    windowState.quitRequested = true;
    playbackClosed = true;
  }
  return pace;
}

namespace Playback {
void SetFeed(PlaybackFeed feed) { playbackFeed = feed; }
void SetPacer(PlaybackPacer pacer) { playbackPacer = pacer; }
void Start() {
  playbackClosed = false;
  InputPointReached(PlaybackPoint::kStart);
}
void ForgetClose() {
  if (playbackClosed) windowState.quitRequested = false;
  playbackClosed = false;
}
}  // namespace Playback

namespace Input {
bool IsKeyDown(int key) { return key >= 0 && key < kKeyCount && inputState.keys[key]; }
void WaitKeyRelease(int key) {
  // A game played back has no player's key to wait for: the recording says
  // what the wait ended with.
  if (!playbackFeed) BackendWaitKeyRelease(key);
  InputPointReached(PlaybackPoint::kKeyRelease);
}
int MouseX() { return inputState.mouseX; }
int MouseY() { return inputState.mouseY; }
bool IsMouseDown() { return inputState.mouseDown; }
void HideCursor() { BackendSetCursorVisible(false); }
void ShowCursor() { BackendSetCursorVisible(true); }
void SetInputObserver(void (*observer)(bool afterFlip, bool quitRequested)) {
  inputObserver = observer;
}
}  // namespace Input
