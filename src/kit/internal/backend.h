// What the platform-free kit code asks of its backend. Exactly one backend is
// linked: sdl/ (the game) or headless/ (quilbara-replay and the tests).
// Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

class KGraphic;

// Pictures. Pixels are 8-bit RGBA, rows from the top; name is the file's base
// name. A picture is made a band of rows at a time: Begin returns 0 when no
// texture could be made; Rows gives rows y .. y + rows - 1 (every row once,
// in any order); End returns false, the texture gone, when the driver
// failed it. Every texel right of usedWidth or below usedHeight is
// transparent black (0, 0, 0, 0): a backend may store only the rest.
uint32_t BackendTextureBegin(int width, int height, int usedWidth, int usedHeight,
                             const char *name);
void BackendTextureRows(uint32_t texture, int y, int rows, const uint8_t *rgba);
bool BackendTextureEnd(uint32_t texture);
// A whole picture at once, stored whole (the three above;
// graphics_common.cpp).
uint32_t BackendTextureCreate(const uint8_t *rgba, int width, int height, const char *name);
void BackendTextureDestroy(uint32_t texture);
// Sends the draw list so far to the screen (or the trace) and empties it.
void BackendFlushDraws();
// Fills `into` with the frame drawn so far, as a 480 by 480 picture.
bool BackendGrabScreen(KGraphic *into);

// The kit noting what it was asked to do with a sound ("play", "stop",
// "stream", "volume"); the headless backend writes it to the trace.
void BackendNoteSound(const char *clip, const char *action, int volume);

// Input and clock.
void BackendWaitKeyRelease(int key);
void BackendSetCursorVisible(bool visible);
uint32_t BackendMilliseconds();
// Folder of the executable, with a trailing "/".
const char *BackendProgramFolder();

// The kit's own messages ("KGraphic::SetScreenSize Not Called!"): stderr and,
// where there is a screen, a message box.
void BackendShowMessage(const char *title, const char *text);
