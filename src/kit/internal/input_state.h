// Key, mouse and message state shared by the platform-free kit and its
// backend. The backend writes it; Input:: and GameWindow read it.
// Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include "kit/graphics.h"
#include "kit/input.h"

struct InputState {
  bool keys[kKeyCount];  // held right now, by kit key index
  int mouseX, mouseY;    // in the 480 by 480 picture
  bool mouseDown;        // left button
};

extern InputState inputState;

// Messages waiting for the event callback, oldest first. Mouse motion is
// never queued (its state is polled), so key presses are not held up by it.
constexpr int kEventQueueCapacity = 256;
void EventQueuePush(const KitEvent &event);  // drops the message when full
bool EventQueuePop(KitEvent *event);
void EventQueueClear();
