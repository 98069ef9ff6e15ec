// A flip whose frame repeats the one on screen keeps it there: nothing drawn
// or swapped, the pixels as they were, the pacing and the message as ever;
// any change in the list, the fade, the pictures or the window draws again.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <functional>
#include <vector>

#include "kit/graphics.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/gl_renderer.h"
#include "kit/internal/sdl_window.h"
#include "kit/internal/window_state.h"
#include "sdl/sdl_fixture.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb WindowPixel(int x, int y) {
  uint8_t p[4] = {};
  glReadPixels(x, sdlWindow.drawableHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return Rgb{p[0], p[1], p[2]};
}

int messages;
bool Count(const KitEvent &) {
  messages++;
  return true;
}

class KeptFrame : public ::testing::Test {
 public:
  void SetUp() override {
    window = OpenSdlTestWindow();
    ASSERT_NE(window, nullptr) << "no OpenGL context on the offscreen driver";
    window->ResetView();
    drawList.count = 0;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    windowState.fade = 1.0f;
    windowState.callback = nullptr;
    std::vector<uint8_t> rgba = {255, 0,   0, 255, 0,   0,   255, 255,
                                 0,   255, 0, 255, 255, 255, 255, 128};
    picture = new KGraphic();
    picture->texture = BackendTextureCreate(rgba.data(), 2, 2, "kept");
    picture->width = picture->height = 2;
  }
  void TearDown() override {
    drawList.count = 0;
    windowState.fade = 1.0f;
    windowState.callback = nullptr;
    delete picture;
    picture = nullptr;
  }
  // The frame of these tests: a green ground and the picture at a corner.
  void DrawFrame() {
    KGraphic::FillRect(0, 0, 480, 480, 0, 1, 0, 1);
    picture->DrawRegionAlpha(0, 0, 2, 2, 10, 10, false, false);
  }
  // Flips one frame; true when it was drawn and presented.
  bool FlipDrawn() {
    window->FlipFrame(false, true);
    return glRendererStats.lastFrameDrawCalls > 0;
  }
  GameWindow *window = nullptr;
  KGraphic *picture = nullptr;  // made once the window is open
};

TEST_F(KeptFrame, ARepeatedFrameStaysOnScreenAndStillPacesAndDispatches) {
  DrawFrame();
  ASSERT_TRUE(FlipDrawn());
  // The picture, then a yellow square drawn straight into the window and
  // never shown by any list: if a kept frame drew, it would cover it.
  KGraphic::FillRect(100, 100, 110, 110, 1, 1, 0, 1);
  BackendFlushDraws();
  GlRendererEndFrame();

  window->SetEventCallback(Count);
  messages = 0;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  key.key.keysym.scancode = SDL_SCANCODE_P;
  key.key.keysym.sym = SDLK_p;
  SDL_PushEvent(&key);
  // Each flip holds until 14 ms after the one before let go: timed from the
  // first flip's end (the one before it let go before this set-up began).
  Uint64 start = 0;
  for (int i = 0; i < 5; i++) {
    DrawFrame();
    EXPECT_FALSE(FlipDrawn()) << "flip " << i;
    if (i == 0) start = SDL_GetPerformanceCounter();
  }
  double seconds = double(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
  EXPECT_GE(seconds, 4 * 0.014 - 0.0005);
  EXPECT_EQ(messages, 1);
  Rgb square = WindowPixel(105, 105), ground = WindowPixel(200, 200), red = WindowPixel(10, 10);
  EXPECT_EQ(square.r, 255);
  EXPECT_EQ(square.g, 255);
  EXPECT_EQ(ground.r, 0);
  EXPECT_EQ(ground.g, 255);
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.g, 0);
}

TEST_F(KeptFrame, AnyChangeDrawsTheFrameAgain) {
  struct Case {
    const char *what;
    std::function<void(KeptFrame &)> change;  // between the presented frame and its repeat
    std::function<void(KeptFrame &)> draw;    // the repeat, the same frame unless it says
  } cases[] = {
      {"one record moved", nullptr,
       [](KeptFrame &t) {
         KGraphic::FillRect(0, 0, 480, 480, 0, 1, 0, 1);
         t.picture->DrawRegionAlpha(0, 0, 2, 2, 11, 10, false, false);
       }},
      {"one record more", nullptr,
       [](KeptFrame &t) {
         t.DrawFrame();
         KGraphic::DrawLine(0, 0, 5, 0, 1, 1, 1, 1);
       }},
      {"the tint", nullptr,
       [](KeptFrame &t) {
         KGraphic::FillRect(0, 0, 480, 480, 0, 1, 0, 1);
         SetCurrentColor(1, 1, 1, 0.5f);
         t.picture->DrawRegionAlpha(0, 0, 2, 2, 10, 10, false, false);
         SetCurrentColor(1, 1, 1, 1);
       }},
      {"the picture's filtering", nullptr,
       [](KeptFrame &t) {
         t.picture->SetSmoothing(true);
         t.DrawFrame();
         t.picture->SetSmoothing(false);
       }},
      {"the fade", [](KeptFrame &) { windowState.fade = 0.5f; }, nullptr},
      {"a picture made",
       [](KeptFrame &) {
         const uint8_t texel[4] = {1, 2, 3, 4};
         BackendTextureDestroy(BackendTextureCreate(texel, 1, 1, "new"));
       },
       nullptr},
      {"part of the frame drawn before the flip", nullptr,
       [](KeptFrame &t) {
         KGraphic::FillRect(0, 0, 480, 480, 0, 1, 0, 1);
         BackendFlushDraws();
         t.picture->DrawRegionAlpha(0, 0, 2, 2, 10, 10, false, false);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    windowState.fade = 1.0f;
    DrawFrame();
    FlipDrawn();
    DrawFrame();
    ASSERT_FALSE(FlipDrawn()) << "the plain repeat is kept";
    if (c.change) c.change(*this);
    if (c.draw) {
      c.draw(*this);
    } else {
      DrawFrame();
    }
    EXPECT_TRUE(FlipDrawn());
  }
}

TEST_F(KeptFrame, TheWindowExposedResizedOrFocusedIsDrawnAgain) {
  const Uint8 events[] = {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED,
                          SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST,
                          SDL_WINDOWEVENT_RESTORED};
  for (Uint8 what : events) {
    SCOPED_TRACE(int(what));
    DrawFrame();
    FlipDrawn();
    DrawFrame();
    ASSERT_FALSE(FlipDrawn());
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(sdlWindow.window);
    SDL_PushEvent(&e);
    // The event comes in during this flip; the frame after it is drawn.
    DrawFrame();
    FlipDrawn();
    DrawFrame();
    EXPECT_TRUE(FlipDrawn());
    // The green ground is what the window shows after it.
    Rgb ground = WindowPixel(200, 200);
    EXPECT_EQ(ground.g, 255);
  }
  sdlWindow.focused = true;
  sdlWindow.minimized = false;
}

}  // namespace
