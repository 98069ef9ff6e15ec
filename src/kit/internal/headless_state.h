// State shared by the headless backend's files. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>
#include <cstdio>

struct HeadlessState {
  int flips;           // FlipFrame calls so far: the trace's frame number
  int frameLimit;      // --frames, 0 for none
  int frameCap;        // without --frames, the flips after which the run ends; 0 none
  int opsFrom, opsTo;  // frames whose ops are written, -1 for none
  FILE *trace;         // null when no trace is written
  bool focused;        // false between `focus lost` and `focus gained`
  bool cursorVisible;
  uint32_t clockBase;  // clock value at clockBaseFrame; 14 ms a flip after it
  int clockBaseFrame;
  void (*stateWriter)(FILE *trace);
};

extern HeadlessState headless;

// Script (script.cpp).
// Applies every command due at or before this frame, in order.
void ScriptApplyUpTo(int frame);
// Applies the commands of the next frame that has any; false when the
// script is spent.
bool ScriptApplyNextFrame();
// Takes the next `up` of this key out of the script and applies it; false
// when there is none.
bool ScriptTakeKeyUp(int key);

// Trace (trace.cpp).
bool TraceWritingOps();          // ops of the current frame go to the trace
void TraceAppendOps(int count);  // drawList.ops[0..count) into this frame's ops
void TraceNoteSound(const char *clip, const char *action, int volume);
void TraceWriteFrame(float fade);  // one line for frame headless.flips

// Textures (backend_headless.cpp).
bool TexturesHaveGrab();
bool TexturesHaveName(const char *name);
