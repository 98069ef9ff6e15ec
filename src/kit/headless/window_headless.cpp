// GameWindow on the headless kit: Create opens nothing, FlipFrame writes the
// trace line, advances the virtual clock and the mixer by one 14 ms frame,
// applies the script's next frame and dispatches one message.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/headless_state.h"
#include "kit/internal/input_state.h"
#include "kit/internal/mixer.h"
#include "kit/internal/music_stream.h"
#include "kit/internal/window_state.h"

// A program that keeps flipping this long after --frames asked it to close
// is stuck; the run ends rather than hang a test.
constexpr int kFramesAfterCloseLimit = 100000;
// Without --frames a run ends, as if closed, after this many flips: a script
// that never quits must not fill the disk.
constexpr int kDefaultFrameLimit = 1000000;

// Run at the end of each flip (HeadlessSetFlipHook); null for none.
static void (*flipHook)() = nullptr;

void HeadlessSetFlipHook(void (*hook)()) { flipHook = hook; }

bool HeadlessConfigure(const HeadlessOptions &options) {
  headless.frameLimit = options.frames > 0 ? options.frames : 0;
  headless.frameCap = options.frames > 0 || !options.tracePath ? 0 : kDefaultFrameLimit;
  headless.opsFrom = options.opsFrom;
  headless.opsTo = options.opsTo;
  if (options.scriptPath) {
    FILE *file = std::fopen(options.scriptPath, "rb");
    if (!file) {
      std::fprintf(stderr, "quilbara-replay: cannot read script %s\n", options.scriptPath);
      return false;
    }
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    std::fclose(file);
    HeadlessLoadScript(text.c_str());
  }
  if (options.tracePath) {
    headless.trace = std::fopen(options.tracePath, "wb");
    if (!headless.trace) {
      std::fprintf(stderr, "quilbara-replay: cannot write trace %s\n", options.tracePath);
      return false;
    }
    static char traceBuffer[1 << 16];
    std::setvbuf(headless.trace, traceBuffer, _IOFBF, sizeof traceBuffer);
  }
  return true;
}

void HeadlessReset() {
  headless.flips = 0;
  headless.clockBase = 1000;
  headless.clockBaseFrame = 0;
  headless.focused = true;
  inputState = InputState{};
  EventQueueClear();
  windowState.quitRequested = false;
  HeadlessLoadScript("");
}

bool HeadlessFinish() {
  if (!headless.trace) return true;
  const bool written = !std::ferror(headless.trace);
  const bool closed = std::fclose(headless.trace) == 0;
  headless.trace = nullptr;
  if (written && closed) return true;
  std::fprintf(stderr, "quilbara-replay: the trace could not be written in full: %s\n",
               std::strerror(errno));
  return false;
}

// One message a flip, the mouse's motion only when no other waits, as on the
// SDL kit.
static void DispatchOne() { InputDispatchMessage(); }

GameWindow::GameWindow() {}

GameWindow::~GameWindow() { windowState.screenSizeSet = false; }

bool GameWindow::Create(int, int, int, bool, const char *) {
  windowState.screenSizeSet = true;
  windowState.quitRequested = false;
  windowState.fade = 1.0f;
  ScriptApplyUpTo(headless.flips);
  return true;
}

void GameWindow::FlipFrame(bool waitForFocus, bool resetView) {
  BackendFlushDraws();
  TraceWriteFrame(windowState.fade);
  if (headless.trace && std::ferror(headless.trace)) {
    // A full disk or a broken pipe: the rest of the run would be lost too.
    HeadlessFinish();
    std::_Exit(4);
  }
  headless.flips++;
  if (headless.frameCap > 0 && headless.flips == headless.frameCap) {
    std::fprintf(stderr, "quilbara-replay: no --frames given: stopped after %d flips\n",
                 headless.frameCap);
    headless.frameLimit = headless.frameCap;
  }
  if (resetView) ResetView();

  ScriptApplyUpTo(headless.flips);
  if (headless.frameLimit > 0 && headless.flips >= headless.frameLimit) {
    windowState.quitRequested = true;
    if (headless.flips - headless.frameLimit > kFramesAfterCloseLimit) {
      std::fprintf(stderr, "quilbara-replay: still running %d frames after the close\n",
                   kFramesAfterCloseLimit);
      HeadlessFinish();
      std::_Exit(3);
    }
  }
  // 14 ms of sound pass with the frame, so a sample stops playing after as
  // many flips as it lasts.
  static int16_t mixScratch[kMixerFramesPerFlip * 2];
  MusicStreamsFeed();
  MixerRender(mixScratch, kMixerFramesPerFlip);
  DispatchOne();

  // In the background the frame waits; the script's later frames bring the
  // window back, and a spent script ends the wait.
  while (waitForFocus && !headless.focused && !windowState.quitRequested) {
    KitEvent event;
    while (EventQueuePop(&event)) {
      if (windowState.callback) windowState.callback(event);
    }
    if (!ScriptApplyNextFrame()) break;
  }
  // An in-process test sets the keys for the next frame here, before the
  // point at which the game's recording hears them.
  if (flipHook) flipHook();
  InputPointReached(PlaybackPoint::kFlip);
}

void GameWindow::ResetView() {}

void GameWindow::Terminate() { windowState.quitRequested = true; }
