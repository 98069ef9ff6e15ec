// Key, mouse and message state shared by the platform-free kit and its
// backends. The backend writes it; Input:: and GameWindow read it.
// Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/playback.h"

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

// The keyboard's side of inputState.keys and the left button, fed by the
// desktop's and the page's events. A key or the button pressed since the
// last pump and released again before the next one stays held until it: a
// tap or click shorter than a frame still reads as held for one frame, so
// the game's polling sees it.
void KeyboardKeyDown(int key);  // kKeyNone is passed over
void KeyboardKeyUp(int key);
void MouseButtonDown();
void MouseButtonUp();
// At the start of each pump: the releases held back by a tap land.
void InputPumpStart();
// Every keyboard key let go at once (a page in the back hears no key-ups).
void KeyboardReleaseAll();
// inputState.keys from the keyboard's held keys and the pads'.
void ComposeInputKeys();

// The mouse moved: one coalesced message waits behind the queue.
void MotionMessageWaiting();
// Hands the oldest queued message to the event callback; with none queued,
// the motion message if the mouse moved since the last one went out.
void InputDispatchMessage();
// An input point (kit/playback.h): a playback feed sets the keys the game
// polls and may close the window, then the input observer hears them. Every
// backend's flip ends with InputPointReached(kFlip); Input::WaitKeyRelease
// ends with kKeyRelease and, while a feed is installed, waits for nothing.
void InputPointReached(PlaybackPoint point);
bool PlaybackFeeding();
// The pacer's answer for this flip, kNormal without one.
PlaybackPace PlaybackPaceNow();

// inputState, the keyboard's keys, the queue and the motion message as at
// start. The backend forgets its own extras (pads, the second Enter).
void InputStateReset();
