// The headless kit: no window, no audio device, no wall clock. A script
// drives keys, mouse, focus, the close box and the clock frame by frame, and
// every flip writes one JSON line to the trace. quilbara-replay configures it
// before running the game; in-process tests may use it unconfigured (no
// script, no trace).
//
// Timing: a command of frame F takes effect after F flips (frame 0's when the
// window is made); the clock reads 1000 + 14 ms a flip, or from a `clock`
// command on, that value + 14 ms a flip. A flip that waits for focus while
// the window is in the background applies the script's later frames at once,
// in order, up to the `focus gained` (or the script's end) without flipping;
// commands after it keep their frame numbers.
#pragma once

#include <cstdint>
#include <cstdio>

struct HeadlessOptions {
  const char *scriptPath = nullptr;  // null: no script
  const char *tracePath = nullptr;   // null: no trace written
  int frames = 0;                    // after this many flips, as if closed; 0 never
  int opsFrom = -1;                  // frames whose draw ops are written, inclusive
  int opsTo = -1;
};

// Reads the script and opens the trace. False, with a message on stderr, when
// either file cannot be opened. Malformed script lines are skipped with a
// message on stderr.
bool HeadlessConfigure(const HeadlessOptions &options);
// Parses script text in place of a file (tests); returns the lines skipped.
int HeadlessLoadScript(const char *text);
// Back to the state before the first flip: frame 0, the clock at 1000, in
// front, no keys, buttons, messages or script (in-process tests).
void HeadlessReset();
// Flushes and closes the trace; false, with a message on stderr, when some
// of it could not be written (a full disk). A frame whose line cannot be
// written ends the run there with exit status 4. A replay run without
// --frames ends as if closed after a million flips, with a message.
bool HeadlessFinish();

// Writes the trace's "state" object, braces included; the replay tool
// installs one that knows the game. Without one the state is {}.
void HeadlessSetStateWriter(void (*writer)(FILE *trace));

// What the trace calls the screen: "pause" while a grabbed picture exists,
// else "game" while sprites.tga is loaded, else "menu".
const char *HeadlessScreen();
// Flips so far.
int HeadlessFrame();
// Forgets the sounds asked since the last flip, so the next trace line holds
// only what comes after (a watched replay's set-up is not its first frame).
void HeadlessTraceStartsHere();

// Called at the end of every flip, after the script's commands and the
// dispatched message, so an in-process test can check the game's state and
// set the keys for the next frame. Null (the default) for none.
void HeadlessSetFlipHook(void (*hook)());

// A float as the game passed it: the shortest text that reads back to the
// same float (JSON null for NaN and infinities).
void TraceWriteFloat(FILE *trace, float value);
