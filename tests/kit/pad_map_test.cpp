/*
 * Drives the gamepad mapping with made-up pad ids and checks its two results: the keys a pad holds
 * down, asked for at any moment, and the key press messages it puts on the event queue. The two
 * are checked apart because one input may hold one key and send another. Pads and queue are state
 * shared by the whole program, so every test starts from a reset and attaches a pad before sending
 * it input. Repeats advance only when a test calls PadFrame, so timing is counted in frames, not
 * in real time.
 */
#include "kit/internal/pad_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/internal/input_state.h"

// Empties the queue, so each call reports only the presses sent since the last one. Events of
// other types are dropped on the way.
static std::vector<int> DrainPresses() {
  std::vector<int> keys;
  KitEvent event;
  while (EventQueuePop(&event)) {
    if (event.type == kKitEventKeyDown) keys.push_back(event.key);
  }
  return keys;
}

class PadMap : public ::testing::Test {
 protected:
  void SetUp() override {
    PadsReset();
    EventQueueClear();
  }
  void TearDown() override {
    PadsReset();
    EventQueueClear();
  }
};

TEST_F(PadMap, EachInputHoldsItsKeyAndSendsItsPress) {
  struct Case {
    PadInput input;
    int held;   // key held while the input is down, kKeyNone for none
    int press;  // key press message sent when it goes down
  } cases[] = {
      {kPadDpadUp, kKeyUp, kKeyUp},
      {kPadDpadDown, kKeyDown, kKeyDown},
      {kPadDpadLeft, kKeyLeft, kKeyLeft},
      {kPadDpadRight, kKeyRight, kKeyRight},
      {kPadA, kKeySpace, kKeyEnter},
      {kPadX, kKeySpace, kKeySpace},
      {kPadRightShoulder, kKeySpace, kKeySpace},
      {kPadStart, kKeyP, kKeyP},
      {kPadBack, kKeyEscape, kKeyEscape},
      {kPadB, kKeyNone, kKeyNone},
      {kPadY, kKeyNone, kKeyNone},
      {kPadLeftShoulder, kKeyNone, kKeyNone},
  };
  ASSERT_TRUE(PadAttach(7));
  for (const Case &c : cases) {
    PadButton(7, c.input, true);
    std::vector<int> presses = DrainPresses();
    if (c.press == kKeyNone) {
      EXPECT_TRUE(presses.empty()) << "input " << int(c.input);
    } else {
      EXPECT_EQ(presses, std::vector<int>{c.press}) << "input " << int(c.input);
    }
    // Every key is asked, not just the expected one: A must hold Space but not Enter, though Enter
    // is the press it sends.
    for (int key = 0; key < kKeyCount; key++) {
      EXPECT_EQ(PadHoldsKey(key), key == c.held) << "input " << int(c.input) << " key " << key;
    }
    PadButton(7, c.input, false);
    EXPECT_TRUE(DrainPresses().empty()) << "a release sends nothing";
    EXPECT_FALSE(c.held != kKeyNone && PadHoldsKey(c.held));
  }
}

TEST_F(PadMap, StickActsAsArrowsWithADeadZone) {
  ASSERT_TRUE(PadAttach(1));
  PadStick(1, 0, 17000);  // pushed down
  EXPECT_TRUE(PadHoldsKey(kKeyDown));
  EXPECT_EQ(DrainPresses(), std::vector<int>{kKeyDown});
  // Pressing and releasing have different thresholds: 13000 keeps a held direction, 11000 lets it
  // go, and 13000 then does not press it again.
  PadStick(1, 0, 13000);  // easing back, still past the release point
  EXPECT_TRUE(PadHoldsKey(kKeyDown));
  EXPECT_TRUE(DrainPresses().empty());
  PadStick(1, 0, 11000);
  EXPECT_FALSE(PadHoldsKey(kKeyDown));
  PadStick(1, 0, 13000);  // not far enough to press again
  EXPECT_FALSE(PadHoldsKey(kKeyDown));
  PadStick(1, -20000, -20000);  // up-left diagonal
  EXPECT_TRUE(PadHoldsKey(kKeyLeft));
  EXPECT_TRUE(PadHoldsKey(kKeyUp));
  EXPECT_FALSE(PadHoldsKey(kKeyRight));
}

TEST_F(PadMap, HeldDirectionRepeatsItsPressForTheMenu) {
  ASSERT_TRUE(PadAttach(1));
  PadButton(1, kPadDpadDown, true);
  std::vector<int> pressFrames;
  if (!DrainPresses().empty()) pressFrames.push_back(0);
  for (int frame = 1; frame <= 50; frame++) {
    PadFrame();
    if (!DrainPresses().empty()) pressFrames.push_back(frame);
  }
  // Frame 0 is the button press itself. Exactly five entries must fit in the 50 frames, so
  // changing the delay or the interval may mean changing the loop's length.
  EXPECT_EQ(pressFrames, (std::vector<int>{0, kPadRepeatDelay, kPadRepeatDelay + kPadRepeatEvery,
                                           kPadRepeatDelay + 2 * kPadRepeatEvery,
                                           kPadRepeatDelay + 3 * kPadRepeatEvery}));
  PadButton(1, kPadDpadDown, false);
  for (int frame = 0; frame < 40; frame++) PadFrame();
  EXPECT_TRUE(DrainPresses().empty());
}

TEST_F(PadMap, HotPlugKeepsTheKeyboardsHeldKeys) {
  bool keyboard[kKeyCount] = {};
  // Left unset on purpose of the check: ComposeHeldKeys has to write every entry, false ones
  // included, since the last loop reads them all.
  bool held[kKeyCount];
  keyboard[kKeyLeft] = true;

  ASSERT_TRUE(PadAttach(3));
  PadButton(3, kPadDpadRight, true);
  PadButton(3, kPadX, true);
  ComposeHeldKeys(keyboard, held);
  EXPECT_TRUE(held[kKeyLeft]);
  EXPECT_TRUE(held[kKeyRight]);
  EXPECT_TRUE(held[kKeySpace]);

  // A second pad joins and holds fire too; the first one is unplugged.
  ASSERT_TRUE(PadAttach(4));
  // Pad 4's A and pad 3's X both hold Space, so detaching pad 3 must not release it.
  PadButton(4, kPadA, true);
  PadDetach(3);
  ComposeHeldKeys(keyboard, held);
  EXPECT_TRUE(held[kKeyLeft]) << "the keyboard's key survives the unplug";
  EXPECT_FALSE(held[kKeyRight]) << "the unplugged pad lets go of what it held";
  EXPECT_TRUE(held[kKeySpace]) << "the other pad still fires";

  PadDetach(4);
  ComposeHeldKeys(keyboard, held);
  for (int key = 0; key < kKeyCount; key++) EXPECT_EQ(held[key], key == kKeyLeft) << key;

  // Events of a detached pad go nowhere; a re-plugged pad starts clean.
  PadButton(3, kPadDpadUp, true);
  EXPECT_FALSE(PadHoldsKey(kKeyUp));
  ASSERT_TRUE(PadAttach(3));
  EXPECT_FALSE(PadHoldsKey(kKeyRight));
}

TEST_F(PadMap, SlotsRunOut) {
  for (int id = 0; id < kPadSlots; id++) ASSERT_TRUE(PadAttach(100 + id));
  EXPECT_FALSE(PadAttach(999));
  EXPECT_TRUE(PadAttach(100)) << "attaching a known pad again is fine";
  // Frees one slot in the full table, which the refused id 999 can then take.
  PadDetach(100);
  EXPECT_TRUE(PadAttach(999));
}
