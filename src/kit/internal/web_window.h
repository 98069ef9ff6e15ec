// The web backend's shared state: window_web.cpp flips and paces the frame,
// input_web.cpp turns the page's events into the kit's input, webgl.cpp
// draws, audio_web.cpp feeds the mixer to Web Audio, storage_web.cpp keeps
// the documents folder in local storage. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

struct WebWindow {
  bool created;  // GameWindow::Create succeeded
  bool visible;  // the page is shown (not a hidden tab or minimised window)
  bool focused;  // the page has the keyboard; starts true, events change it
  bool flipped;  // the first frame has been flipped
  int flips;     // frames flipped so far
};

extern WebWindow webWindow;

bool WebWindowInFront();

// input_web.cpp
void WebInputStart();  // registers the page's event callbacks
void WebInputPump();   // once a flip: pads, releases of short taps
void WebInputReset();

// webgl.cpp
bool WebGlStart();  // the WebGL 1 context on the canvas; false without one
void WebGlStop();
void WebGlPresent(float fadeOpacity);  // the frame's list, then the fade
bool WebGlScreenGrabbed();             // a grab of the screen exists (the pause)

// audio_web.cpp
void WebAudioStart();
void WebAudioFrame();  // once a flip: music decoded ahead, the mix queued
void WebAudioStop();
void WebAudioWake();  // a pad's button: the sound may start, as on a key

// storage_web.cpp
void WebStorageRestore();     // local storage into the documents folder
void WebStorageSave();        // the documents folder into local storage
void WebStoragePageHidden();  // the page is hidden or closed: the profile saved
void WebStoragePageShown();   // back in view: another tab's save taken up
