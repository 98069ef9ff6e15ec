// A busy frame through the SDL kit's OpenGL renderer: 3,500 quads laid out
// the way a crowded game frame draws them (the backdrop lattice, shells,
// aliens, particles, popups, shots, the hero and the HUD; normal and additive
// blending, two pictures, some tinted), and the same quads with the blend
// changing on every one, the worst the batching can meet. Reports the time
// of a frame (recording, GL submission and glFinish, then the present) and
// the GL draw calls it took.
//
// Runs on SDL's offscreen driver (Mesa llvmpipe through EGL) unless
// SDL_VIDEODRIVER says otherwise, e.g. SDL_VIDEODRIVER=x11 under Xvfb.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "kit/graphics.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/gl_renderer.h"
#include "kit/internal/sdl_window.h"

namespace {

constexpr int kQuadsPerFrame = 3500;

GameWindow *window;
KGraphic *sprites;
KGraphic *backdrop;

// A 512 by 512 picture with a soft pattern and varied alpha, so blending and
// filtering do real work.
void MakePicture(KGraphic *picture, const char *name, uint8_t tone) {
  const int size = 512;
  std::vector<uint8_t> rgba(size * size * 4);
  for (int y = 0; y < size; y++) {
    for (int x = 0; x < size; x++) {
      uint8_t *p = &rgba[(y * size + x) * 4];
      p[0] = uint8_t(x ^ y);
      p[1] = uint8_t(tone + x);
      p[2] = uint8_t(tone + y);
      p[3] = uint8_t((x * 7 + y * 3) & 255);
    }
  }
  picture->texture = BackendTextureCreate(rgba.data(), size, size, name);
  picture->width = size;
  picture->height = size;
  std::strncpy(picture->name, name, sizeof picture->name - 1);
}

bool OpenWindow() {
  if (window) return true;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  window = new GameWindow();
  if (!window->Create(480, 480, 16, true, "Quilbara")) return false;
  sprites = new KGraphic();
  backdrop = new KGraphic();
  MakePicture(sprites, "sprites.tga", 40);
  MakePicture(backdrop, "background1.tga", 120);
  return sprites->texture != 0 && backdrop->texture != 0;
}

// What a crowded game frame draws, in its order. Returns the quads drawn.
int DrawGameFrame(int frame) {
  int quads = 0;
  // Backdrop: 24 by 24 warped lattice cells of the background, each tinted
  // by its own shade, the picture wrapping.
  backdrop->SetTextureRepeat(true);
  for (int r = 0; r < 24; r++) {
    for (int c = 0; c < 24; c++) {
      float shade = 0.5f + 0.02f * float((r + c + frame) % 25);
      SetCurrentColor(shade, shade, shade, 1.0f);
      float x = c * 20.0f, y = r * 20.0f;
      backdrop->DrawWarpedRegion(x, y, x + 20, y, x + 20, y + 20, x, y + 20, x, y, x + 20.5f, y,
                                 x + 20, y + 20.5f, x, y + 20);
      quads++;
    }
  }
  SetCurrentColor(1, 1, 1, 1);

  // Shells, then 500 aliens turned to their headings, every tenth flashing.
  for (int i = 0; i < 50; i++, quads++) {
    sprites->DrawRegionTransformed(0, 0, 32, 32, short(i * 9), 40, float(i * 7), 1.0f, 1.0f, false,
                                   false);
  }
  for (int i = 0; i < 500; i++, quads++) {
    if (i % 10 == 0) SetCurrentColor(1.0f, 0.3f, 0.3f, 1.0f);
    sprites->DrawRegionAlpha(32, 0, 64, 32, short((i * 37) % 448), short((i * 53) % 448), false,
                             false);
    SetCurrentColor(1, 1, 1, 1);
  }
  // Particles, additive.
  sprites->SetAlphaBlend(false);
  for (int i = 0; i < 1000; i++, quads++) {
    sprites->DrawRegionTransformed(64, 0, 72, 8, short((i * 13 + frame) % 472),
                                   short((i * 29) % 472), 0.0f, 1.0f + (i % 3) * 0.5f,
                                   1.0f - (i % 10) * 0.09f, false, false);
  }
  sprites->SetAlphaBlend(true);
  // Score popups: 50 numbers of three digits.
  for (int i = 0; i < 150; i++, quads++) {
    sprites->DrawRegionTransformed(80 + (i % 10) * 8, 64, 88 + (i % 10) * 8, 76,
                                   short((i * 11) % 460), short((i * 17) % 460), 0.0f, 1.0f, 0.8f,
                                   false, false);
  }
  // Alien shots, additive.
  sprites->SetAlphaBlend(false);
  for (int i = 0; i < 500; i++, quads++) {
    sprites->DrawRegionAlpha(96, 0, 112, 16, short((i * 41) % 464), short((i * 19) % 464), false,
                             false);
  }
  sprites->SetAlphaBlend(true);
  // The hero's trail (additive), the hero, its shots (additive).
  sprites->SetAlphaBlend(false);
  for (int i = 0; i < 100; i++, quads++) {
    sprites->DrawRegionTransformed(112, 0, 128, 16, short(200 + i), short(300 + i % 20), 0.0f, 1.0f,
                                   0.01f * float(i), false, false);
  }
  sprites->SetAlphaBlend(true);
  sprites->DrawRegionTransformed(128, 0, 160, 32, 224, 224, 30.0f, 1.0f, 1.0f, false, false);
  quads++;
  sprites->SetAlphaBlend(false);
  for (int i = 0; i < 100; i++, quads++) {
    sprites->DrawRegionTransformed(160, 0, 168, 16, short(240 + i), short(200 - i), 30.0f, 1.0f,
                                   1.0f, false, false);
  }
  sprites->SetAlphaBlend(true);
  // HUD: the rest as glyphs, with the timer bar as fills.
  KGraphic::FillRect(10, 460, 200, 470, 0.2f, 0.9f, 1.0f, 0.8f);
  quads++;
  while (quads < kQuadsPerFrame) {
    int i = quads;
    sprites->DrawRegionAlpha(float((i % 10) * 12), 96, float((i % 10) * 12 + 12), 112,
                             short((i * 12) % 468), short(4 + (i / 39) % 20), false, false);
    quads++;
  }
  return quads;
}

// The same number of quads with the blend flipping every quad: each one is a
// batch of its own.
int DrawAlternatingFrame(int) {
  for (int i = 0; i < kQuadsPerFrame; i++) {
    sprites->SetAlphaBlend(i % 2 == 0);
    sprites->DrawRegionAlpha(32, 0, 64, 32, short((i * 37) % 448), short((i * 53) % 448), false,
                             false);
  }
  sprites->SetAlphaBlend(true);
  return kQuadsPerFrame;
}

template <int (*Draw)(int)>
void RunFrames(benchmark::State &state) {
  if (!OpenWindow()) {
    state.SkipWithError("no OpenGL context with this SDL video driver");
    return;
  }
  int frame = 0;
  int quads = 0;
  for (auto _ : state) {
    quads = Draw(frame++);
    BackendFlushDraws();
    glFinish();
    SDL_GL_SwapWindow(sdlWindow.window);
    GlRendererEndFrame();
  }
  state.counters["quads"] = quads;
  state.counters["gl_draw_calls"] = glRendererStats.lastFrameDrawCalls;
  state.SetLabel(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "");
}

void BM_GameFrame(benchmark::State &state) { RunFrames<DrawGameFrame>(state); }
void BM_BlendEveryQuad(benchmark::State &state) { RunFrames<DrawAlternatingFrame>(state); }

// llvmpipe draws on worker threads: the wall-clock time is the frame's cost.
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlendEveryQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (window) {
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    std::printf("GL renderer: %s\n", renderer ? renderer : "?");
  }
  delete sprites;
  delete backdrop;
  delete window;
  benchmark::Shutdown();
  return 0;
}
