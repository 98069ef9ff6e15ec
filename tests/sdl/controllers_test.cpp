// Game controllers through SDL (virtual controllers, plugged in and out
// while the window runs), SDL_GAMECONTROLLERCONFIG, and the kit's own
// fullscreen keys that never reach the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/input.h"
#include "kit/internal/input_state.h"
#include "kit/internal/pad_map.h"
#include "kit/internal/sdl_window.h"
#include "kit/internal/window_state.h"
#include "sdl/sdl_fixture.h"

namespace {

std::vector<KitEvent> messages;
bool Record(const KitEvent &event) {
  messages.push_back(event);
  return true;
}

// Key presses the callback was handed, by kit key.
std::vector<int> Presses() {
  std::vector<int> keys;
  for (const KitEvent &e : messages) {
    if (e.type == kKitEventKeyDown) keys.push_back(e.key);
  }
  return keys;
}

void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = keycode;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

// The virtual controller's buttons and axes (SDL maps a virtual game
// controller's button n and axis n in SDL_GameControllerButton order).
constexpr int kButtonA = SDL_CONTROLLER_BUTTON_A;
constexpr int kButtonDpadUp = SDL_CONTROLLER_BUTTON_DPAD_UP;
constexpr int kButtonStart = SDL_CONTROLLER_BUTTON_START;
constexpr int kAxisLeftY = SDL_CONTROLLER_AXIS_LEFTY;

struct VirtualPad {
  int index = -1;
  SDL_Joystick *joystick = nullptr;
  VirtualPad() {
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index >= 0) joystick = SDL_JoystickOpen(index);
  }
  void Button(int button, bool down) { SDL_JoystickSetVirtualButton(joystick, button, down); }
  void Axis(int axis, int value) { SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(value)); }
  void Unplug() {
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    index = -1;
  }
  ~VirtualPad() { Unplug(); }
};

class Controllers : public ::testing::Test {
 protected:
  void SetUp() override {
    window = OpenSdlTestWindow();
    ASSERT_NE(window, nullptr) << "no OpenGL context on the offscreen driver";
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << "the window did not start controllers";
    // The offscreen window never has the focus, without which SDL holds a
    // controller's input back.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SdlInputReset();
    windowState.quitRequested = false;
    sdlWindow.focused = true;
    sdlWindow.minimized = false;
    messages.clear();
    window->SetEventCallback(Record);
  }
  void TearDown() override { window->SetEventCallback(nullptr); }
  void Flips(int n) {
    for (int i = 0; i < n; i++) window->FlipFrame(false, true);
  }
  GameWindow *window = nullptr;
};

TEST_F(Controllers, PluggedInPadDrivesKeysAndUnpluggingKeepsTheKeyboard) {
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
  VirtualPad pad;
  ASSERT_GE(pad.index, 0) << SDL_GetError();
  Flips(2);
  ASSERT_TRUE(Input::IsKeyDown(kKeyLeft));

  pad.Button(kButtonA, true);
  pad.Button(kButtonDpadUp, true);
  pad.Axis(kAxisLeftY, 30000);  // stick down
  Flips(6);
  EXPECT_TRUE(Input::IsKeyDown(kKeySpace));
  EXPECT_TRUE(Input::IsKeyDown(kKeyUp));
  EXPECT_TRUE(Input::IsKeyDown(kKeyDown));
  // The keyboard's Left, then the pad's A as Enter, Up and the stick's Down
  // (in whatever order SDL reports one update of the pad).
  std::vector<int> presses = Presses();
  ASSERT_EQ(presses.size(), 4u);
  EXPECT_EQ(presses[0], kKeyLeft);
  std::sort(presses.begin() + 1, presses.end());
  EXPECT_EQ(presses, (std::vector<int>{kKeyLeft, kKeyUp, kKeyDown, kKeyEnter}));

  // Released on the pad: the pad's keys go, the keyboard's stays.
  pad.Button(kButtonDpadUp, false);
  Flips(1);
  EXPECT_FALSE(Input::IsKeyDown(kKeyUp));
  EXPECT_TRUE(Input::IsKeyDown(kKeySpace));

  // Unplugged with A and the stick still held: all of it is let go, Left stays.
  pad.Unplug();
  Flips(2);
  EXPECT_FALSE(Input::IsKeyDown(kKeySpace));
  EXPECT_FALSE(Input::IsKeyDown(kKeyDown));
  EXPECT_TRUE(Input::IsKeyDown(kKeyLeft));
  PushKey(SDL_KEYUP, SDL_SCANCODE_LEFT, SDLK_LEFT);
  Flips(1);
  EXPECT_FALSE(Input::IsKeyDown(kKeyLeft));
}

TEST_F(Controllers, AHeldButtonRepeatsItsPressOnceAFlip) {
  VirtualPad pad;
  ASSERT_GE(pad.index, 0) << SDL_GetError();
  Flips(2);
  messages.clear();
  pad.Button(kButtonStart, true);
  // Pressed in the first of these flips, so held for all of them: the press,
  // then repeats after kPadRepeatDelay flips and every kPadRepeatEvery.
  Flips(kPadRepeatDelay + kPadRepeatEvery);
  pad.Button(kButtonStart, false);
  Flips(4);
  std::vector<int> presses = Presses();
  EXPECT_EQ(presses, std::vector<int>(3, kKeyP));
}

TEST_F(Controllers, AWindowGoneToTheBackLetsGoOfWhatThePadsHeld) {
  VirtualPad pad;
  ASSERT_GE(pad.index, 0) << SDL_GetError();
  Flips(2);
  pad.Button(kButtonA, true);
  Flips(1);
  ASSERT_TRUE(Input::IsKeyDown(kKeySpace));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  e.window.windowID = SDL_GetWindowID(sdlWindow.window);
  SDL_PushEvent(&e);
  Flips(1);
  EXPECT_FALSE(Input::IsKeyDown(kKeySpace));
  sdlWindow.focused = true;
}

TEST_F(Controllers, FullscreenKeysAreTheKitsOwn) {
  bool wasFullscreen = sdlWindow.fullscreen;
  // F11, and Alt+Enter with its release: fullscreen on and off again, no
  // message for the game and no key held.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11);
  PushKey(SDL_KEYUP, SDL_SCANCODE_F11, SDLK_F11);
  Flips(1);
  bool afterF11 = sdlWindow.fullscreen;
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  Flips(1);
  EXPECT_FALSE(Input::IsKeyDown(kKeyEnter));
  PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  Flips(3);
  // (The window's own size changes may send messages; no key does.)
  for (const KitEvent &m : messages) {
    EXPECT_NE(m.type, kKitEventKeyDown) << "key " << m.key << " reached the game";
    EXPECT_EQ(m.key, kKeyNone) << "a message of key " << m.key << " reached the game";
  }
  EXPECT_FALSE(Input::IsKeyDown(kKeyEnter));
  EXPECT_EQ(sdlWindow.fullscreen, wasFullscreen);
  if (afterF11 == wasFullscreen) {
    std::printf("(this video driver refused fullscreen: only the keys were checked)\n");
  }

  // A plain Enter afterwards is the game's again.
  PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Flips(1);
  EXPECT_TRUE(Input::IsKeyDown(kKeyEnter));
  PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Flips(1);
  EXPECT_EQ(Presses(), std::vector<int>{kKeyEnter});
  // The window is back as it was for the tests after this one.
  sdlWindow.viewport = FitViewport(sdlWindow.drawableWidth, sdlWindow.drawableHeight);
  window->ResetView();
}

// SDL reads SDL_GAMECONTROLLERCONFIG when the window starts controllers;
// nothing of the kit's replaces what the player gave there. (SDL maps its
// virtual pads itself whatever the variable says, so a made-up pad's
// mapping stands for a real one.)
TEST(ControllerConfig, ThePlayersMappingIsHonoured) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const char *guid = "03000000aaaa0000bbbb000001000000";
        std::string mapping = std::string(guid) + ",Players own pad,a:b3,b:b0,platform:Linux,";
        setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
        GameWindow window;
        if (!window.Create(480, 480, 16, true, "Quilbara")) std::exit(2);
        char *found = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
        bool honoured =
            found && std::strstr(found, "Players own pad") && std::strstr(found, "a:b3");
        std::exit(honoured ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
