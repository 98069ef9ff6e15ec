// GameWindow in the browser: the page's canvas with a WebGL 1 context, and a
// frame flip that presents, dispatches one message and then yields to the
// page until the next 14 ms mark (Emscripten's Asyncify unwinds the game's
// loops there and rewinds them when the timer fires), so the game's blocking
// loops and their frame order are those of the desktop. A game frame in a
// hidden page waits, yielding, until the page is shown again.
//
// Also the backend's clock, program folder and messages.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "kit/graphics.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/input_state.h"
#include "kit/internal/pad_map.h"
#include "kit/internal/web_window.h"
#include "kit/internal/window_state.h"

WebWindow webWindow;

// A frame lasts at least this long: the flips keep to marks 14 ms apart.
static constexpr double kFrameMillis = 14.0;
static double nextMark;  // emscripten_get_now() of the next flip's release
// A replay watched fast (kit/playback.h): four flips to a frame's time, so
// only every fourth one yields (and is shown).
static bool watchingFast;
static int fastFlips;  // flips since the last one that yielded, while fast

bool WebWindowInFront() { return webWindow.visible && webWindow.focused; }

// The page learns that the game has ended (Quit): it shows its goodbye.
// clang-format off
EM_JS(void, WebPageGameEnded, (), {
  if (typeof Module.onGameEnded === "function") Module.onGameEnded();
});
// clang-format on

// The page (and its tests) can see how many frames have flipped.
// clang-format off
EM_JS(void, WebPageFlipped, (int frames), { Module.quilbaraFrames = frames; });
// clang-format on

// The page says what stopped the game ("webgl": no WebGL context).
// clang-format off
EM_JS(void, WebPageGameFailed, (const char *what), {
  if (typeof Module.onGameFailed === "function") Module.onGameFailed(UTF8ToString(what));
});
// clang-format on

// clang-format off
EM_JS(void, WebPageMessage, (const char *title, const char *text),
      { console.error(UTF8ToString(title) + ": " + UTF8ToString(text)); });
// clang-format on

void BackendShowMessage(const char *title, const char *text) {
  WebPageMessage(title ? title : "", text ? text : "");
}

// Only the replay trace records what the kit was asked to play.
void BackendNoteSound(const char *, const char *, int) {}

uint32_t BackendMilliseconds() { return uint32_t(emscripten_get_now()); }

// The page's data is preloaded under /data.
const char *BackendProgramFolder() { return "/"; }

GameWindow::GameWindow() {
  windowState.quitRequested = false;
  windowState.fade = 1.0f;
  windowState.callback = nullptr;
}

GameWindow::~GameWindow() {
  if (webWindow.created) {
    WebAudioStop();
    WebGlStop();
    // The menu saved the profile as it ended: into local storage with it.
    WebStorageSave();
    WebPageGameEnded();
  }
  webWindow = WebWindow{};
  windowState.screenSizeSet = false;
  windowState.quitRequested = true;
  windowState.callback = nullptr;
}

bool GameWindow::Create(int, int, int, bool, const char *title) {
  if (webWindow.created) return true;
  // What an earlier visit kept, before the menu reads the profile.
  WebStorageRestore();
  if (!WebGlStart()) {
    std::fprintf(stderr, "quilbara: no WebGL context: this browser cannot draw the game\n");
    WebGlStop();
    WebPageGameFailed("webgl");
    return false;
  }
  if (title) emscripten_set_window_title(title);
  webWindow.created = true;
  webWindow.focused = true;
  EmscriptenVisibilityChangeEvent visibility;
  webWindow.visible = emscripten_get_visibility_status(&visibility) != EMSCRIPTEN_RESULT_SUCCESS ||
                      !visibility.hidden;
  WebInputReset();
  WebInputStart();
  WebAudioStart();
  windowState.screenSizeSet = true;
  windowState.quitRequested = false;
  nextMark = emscripten_get_now() + kFrameMillis;
  return true;
}

void GameWindow::FlipFrame(bool waitForFocus, bool resetView) {
  if (!webWindow.created) {
    drawList.count = 0;
    return;
  }
  WebGlPresent(windowState.fade < 1.0f ? 1.0f - windowState.fade : 0.0f);
  webWindow.flipped = true;
  WebPageFlipped(++webWindow.flips);
  if (resetView) ResetView();

  WebInputPump();
  PadFrame();
  InputDispatchMessage();
  // After the message: a sound the menu plays for a key is mixed now, not
  // a flip later.
  WebAudioFrame();

  // Yield to the page up to the mark; a frame that ran late starts the
  // marks afresh rather than hurry the next ones.
  if (!watchingFast || ++fastFlips >= 4) {
    fastFlips = 0;
    const double now = emscripten_get_now();
    if (now > nextMark + kFrameMillis) nextMark = now;
    const double wait = nextMark - now;
    emscripten_sleep(wait > 0 ? unsigned(wait + 0.5) : 0);
    nextMark += kFrameMillis;
  }

  if (waitForFocus) {
    bool waited = false, hidden = false;
    while (!WebWindowInFront() && !windowState.quitRequested) {
      hidden = hidden || !webWindow.visible;
      emscripten_sleep(100);
      WebInputPump();
      waited = true;
    }
    // The time spent in the back is not a frame to make up.
    if (waited) nextMark = emscripten_get_now() + kFrameMillis;
    // A game the player left for another tab does not throw them back into
    // the action: it comes back paused, as P pauses it, and waits for them.
    if (hidden && !WebGlScreenGrabbed() && !windowState.quitRequested) {
      KeyboardKeyDown(kKeyP);
      EventQueuePush(KitEvent{kKitEventKeyDown, kKeyP});
      KeyboardKeyUp(kKeyP);
      EventQueuePush(KitEvent{kKitEventOther, kKeyP});
      ComposeInputKeys();
    }
  }
  // A replay watched: held while its watcher pauses it, the page's events,
  // pads and sound still served. The pacer hears the keys as the events
  // left them, before the pump lets a short tap go.
  PlaybackPace pace = PlaybackPaceNow();
  if (pace == PlaybackPace::kHold) {
    while (pace == PlaybackPace::kHold && !windowState.quitRequested) {
      emscripten_sleep(unsigned(kFrameMillis));
      pace = PlaybackPaceNow();
      WebInputPump();
      PadFrame();
      WebAudioFrame();
    }
    nextMark = emscripten_get_now() + kFrameMillis;
  }
  watchingFast = pace == PlaybackPace::kFast;
  InputPointReached(PlaybackPoint::kFlip);
}

// The canvas is always the 480 by 480 picture: nothing to set again.
void GameWindow::ResetView() {}

void GameWindow::Terminate() { windowState.quitRequested = true; }
