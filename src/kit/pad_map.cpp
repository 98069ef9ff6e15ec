#include "kit/internal/pad_map.h"

#include "kit/internal/input_state.h"

// What each pad input holds, and which key press it sends when pressed (and
// repeats while held). A fires in a game and confirms in the menu.
struct PadBinding {
  int heldKey;
  int pressKey;
};

static const PadBinding kPadBindings[kPadInputCount] = {
    /* A */ {kKeySpace, kKeyEnter},
    /* B */ {kKeyNone, kKeyNone},
    /* X */ {kKeySpace, kKeySpace},
    /* Y */ {kKeyNone, kKeyNone},
    /* Back */ {kKeyEscape, kKeyEscape},
    /* Start */ {kKeyP, kKeyP},
    /* LeftShoulder */ {kKeyNone, kKeyNone},
    /* RightShoulder */ {kKeySpace, kKeySpace},
    /* DpadUp */ {kKeyUp, kKeyUp},
    /* DpadDown */ {kKeyDown, kKeyDown},
    /* DpadLeft */ {kKeyLeft, kKeyLeft},
    /* DpadRight */ {kKeyRight, kKeyRight},
    /* StickUp */ {kKeyUp, kKeyUp},
    /* StickDown */ {kKeyDown, kKeyDown},
    /* StickLeft */ {kKeyLeft, kKeyLeft},
    /* StickRight */ {kKeyRight, kKeyRight},
};

// The stick counts as pushed past kStickPress and released below
// kStickRelease, so a stick resting near the edge does not chatter.
static constexpr int kStickPress = 16000;
static constexpr int kStickRelease = 12000;

struct PadSlot {
  bool attached;
  int id;                          // platform id while attached
  bool held[kPadInputCount];       // inputs down right now
  int heldFrames[kPadInputCount];  // flips each held input has been down
};

static PadSlot padSlots[kPadSlots];

static PadSlot *FindPad(int id) {
  for (PadSlot &slot : padSlots) {
    if (slot.attached && slot.id == id) return &slot;
  }
  return nullptr;
}

static void SendPress(PadInput input) {
  int key = kPadBindings[input].pressKey;
  if (key != kKeyNone) EventQueuePush(KitEvent{kKitEventKeyDown, key});
}

static void SetInput(PadSlot &slot, PadInput input, bool down) {
  if (slot.held[input] == down) return;
  slot.held[input] = down;
  slot.heldFrames[input] = 0;
  if (down) SendPress(input);
}

bool PadAttach(int id) {
  if (FindPad(id)) return true;
  for (PadSlot &slot : padSlots) {
    if (!slot.attached) {
      slot = PadSlot{};
      slot.attached = true;
      slot.id = id;
      return true;
    }
  }
  return false;
}

void PadDetach(int id) {
  if (PadSlot *slot = FindPad(id)) *slot = PadSlot{};
}

void PadButton(int id, PadInput input, bool down) {
  if (input >= kPadInputCount) return;
  if (PadSlot *slot = FindPad(id)) SetInput(*slot, input, down);
}

static void StickAxis(PadSlot &slot, int value, PadInput negative, PadInput positive) {
  int threshold = slot.held[negative] ? kStickRelease : kStickPress;
  SetInput(slot, negative, value < -threshold);
  threshold = slot.held[positive] ? kStickRelease : kStickPress;
  SetInput(slot, positive, value > threshold);
}

void PadStick(int id, int x, int y) {
  PadSlot *slot = FindPad(id);
  if (!slot) return;
  StickAxis(*slot, x, kPadStickLeft, kPadStickRight);
  StickAxis(*slot, y, kPadStickUp, kPadStickDown);
}

void PadFrame() {
  for (PadSlot &slot : padSlots) {
    if (!slot.attached) continue;
    for (int i = 0; i < kPadInputCount; i++) {
      if (!slot.held[i]) continue;
      int frames = ++slot.heldFrames[i];
      if (frames >= kPadRepeatDelay && (frames - kPadRepeatDelay) % kPadRepeatEvery == 0) {
        SendPress(static_cast<PadInput>(i));
      }
    }
  }
}

void PadsReset() {
  for (PadSlot &slot : padSlots) slot = PadSlot{};
}

bool PadHoldsKey(int key) {
  for (const PadSlot &slot : padSlots) {
    if (!slot.attached) continue;
    for (int i = 0; i < kPadInputCount; i++) {
      if (slot.held[i] && kPadBindings[i].heldKey == key) return true;
    }
  }
  return false;
}

void ComposeHeldKeys(const bool keyboard[kKeyCount], bool held[kKeyCount]) {
  for (int key = 0; key < kKeyCount; key++) held[key] = keyboard[key];
  for (const PadSlot &slot : padSlots) {
    if (!slot.attached) continue;
    for (int i = 0; i < kPadInputCount; i++) {
      int key = kPadBindings[i].heldKey;
      if (slot.held[i] && key != kKeyNone) held[key] = true;
    }
  }
}
