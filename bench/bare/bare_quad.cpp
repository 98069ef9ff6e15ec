// The yardstick of the idle figures: a bare SDL2 + OpenGL program that does
// the least a game of ours could, one opaque textured quad over the whole
// 480 by 480 window each frame, presented and held to 14 ms the way the
// kit's flip holds it (two sleeps and a short spin), until it is closed or
// sent SIGTERM. scripts/measure-idle.sh runs it beside the game under the
// same Xvfb and llvmpipe and divides by its CPU and memory.
//
//   bare-quad        (SDL's video driver and LP_NUM_THREADS as the game's)
#include <SDL.h>
#include <SDL_opengl.h>

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

static int64_t NowNanos() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

static void SleepUntil(int64_t nanos) {
  timespec t = {time_t(nanos / 1000000000), long(nanos % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {}
}

static void WaitUntil(int64_t mark) {
  if (mark - NowNanos() > 1500000) SleepUntil(mark - 1500000);
  if (mark - NowNanos() > 100000) SleepUntil(mark - 100000);
  while (NowNanos() < mark) {}
}

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare-quad: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
  SDL_Window *window = SDL_CreateWindow("bare-quad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        480, 480, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bare-quad: no OpenGL context: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);

  // A 512 by 512 picture of colour ramps, every texel opaque.
  std::vector<uint8_t> rgba(512 * 512 * 4);
  for (int y = 0; y < 512; y++) {
    for (int x = 0; x < 512; x++) {
      uint8_t *t = &rgba[(size_t(y) * 512 + x) * 4];
      t[0] = uint8_t(x / 2), t[1] = uint8_t(y / 2), t[2] = uint8_t((x ^ y) & 255), t[3] = 255;
    }
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glViewport(0, 0, 480, 480);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 480, 480, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  const float u = 480.0f / 512.0f;
  int64_t lastFlip = NowNanos();
  for (bool running = true; running;) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(0, 0);
    glTexCoord2f(u, 0), glVertex2f(480, 0);
    glTexCoord2f(u, u), glVertex2f(480, 480);
    glTexCoord2f(0, u), glVertex2f(0, 480);
    glEnd();
    SDL_GL_SwapWindow(window);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
    }
    WaitUntil(lastFlip + 14000000);
    lastFlip = NowNanos();
  }
  glDeleteTextures(1, &texture);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
