// Game controllers mapped onto the kit's keys, so that game code only ever
// sees keys: the d-pad and left stick are the arrows, A, X and the right
// shoulder fire, Start pauses, Back leaves; A also confirms in the menu.
// Platform-free: the SDL backend feeds it controller events and reads back
// held keys and key presses. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

#include "kit/input.h"

enum PadInput : uint8_t {
  kPadA,
  kPadB,
  kPadX,
  kPadY,
  kPadBack,
  kPadStart,
  kPadLeftShoulder,
  kPadRightShoulder,
  kPadDpadUp,
  kPadDpadDown,
  kPadDpadLeft,
  kPadDpadRight,
  kPadStickUp,  // the left stick past its dead zone, as four more buttons
  kPadStickDown,
  kPadStickLeft,
  kPadStickRight,
  kPadInputCount,
};

constexpr int kPadSlots = 8;

// Presses go out as key-press messages; a held input repeats like a held key:
// first after this many flips, then every kPadRepeatEvery flips.
constexpr int kPadRepeatDelay = 30;
constexpr int kPadRepeatEvery = 6;

// A pad by its platform id. False when every slot is taken.
bool PadAttach(int id);
// Forgets the pad and everything it held.
void PadDetach(int id);
void PadButton(int id, PadInput input, bool down);
// Left stick, each axis -32768..32767, y growing downward.
void PadStick(int id, int x, int y);
// Once a flip: sends the repeat presses of held inputs.
void PadFrame();
void PadsReset();

// Whether any pad holds the kit key.
bool PadHoldsKey(int key);
// The keys held by the keyboard or by any pad.
void ComposeHeldKeys(const bool keyboard[kKeyCount], bool held[kKeyCount]);
