// Input:: over the shared state, and the message queue.
#include "kit/internal/backend.h"
#include "kit/internal/input_state.h"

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

namespace Input {
bool IsKeyDown(int key) { return key >= 0 && key < kKeyCount && inputState.keys[key]; }
void WaitKeyRelease(int key) { BackendWaitKeyRelease(key); }
int MouseX() { return inputState.mouseX; }
int MouseY() { return inputState.mouseY; }
bool IsMouseDown() { return inputState.mouseDown; }
void HideCursor() { BackendSetCursorVisible(false); }
void ShowCursor() { BackendSetCursorVisible(true); }
}  // namespace Input
