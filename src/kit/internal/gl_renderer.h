// The OpenGL side of the SDL kit: the pictures' textures, the frame's draw
// list turned into few GL draw calls, the fade, the screen grab. The window
// (window_sdl.cpp) calls it with its context current; the GL benchmark reads
// its counters. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include "kit/internal/draw_list.h"

struct GlRendererStats {
  int drawCalls;           // GL draw calls since the frame began
  int lastFrameDrawCalls;  // draw calls of the last finished frame
  int lastFrameOps;        // draw-list records of the last finished frame
  int ops;                 // records drawn since the frame began
  int hiddenPixels;        // pixels of the records left out since the frame began: they cannot show
  int lastFrameHiddenPixels;
  int vertices;  // vertices sent since the frame began
  int lastFrameVertices;
};

extern GlRendererStats glRendererStats;

// False (as the game runs): draws leave out pixels that cannot show, their
// fully transparent margins and what later opaque draws cover, batches of
// opaque white vertices take the texel as it is, and grids of quads go out
// as triangle strips. True draws every pixel each record asks for,
// modulated, as separate triangles, as the renderer always did: to check
// that the frames come out the same.
extern bool glRendererDrawsHidden;

// With the context current: fixed GL state, the white texture of fills and
// lines, client arrays. False when the context cannot draw at all.
bool GlRendererInit();
// Frees the renderer's own textures; the context goes away after it.
void GlRendererShutdown();
bool GlRendererReady();

// The 480 by 480 projection, origin top-left, into the window's viewport.
void GlRendererResetView();
// Draws records in order, a new GL draw call only when the texture, blend,
// filtering, wrap or primitive changes.
void GlRendererDrawOps(const DrawOp *ops, int count);
// Black over the whole picture at this opacity.
void GlRendererDrawFade(float opacity);
// Black over what lies outside the picture when the drawable is larger.
void GlRendererClearBorders();
// Just before the swap: the borders cleared and, when the frame was drawn
// offscreen (a scale above 1), the frame shown scaled into the window.
void GlRendererPresentFrame();
// Whether the frame is being drawn into the offscreen 480 by 480 frame.
bool GlRendererOffscreen();
// Closes the frame's counters (the flip calls it after presenting).
void GlRendererEndFrame();
// The texels a picture's texture holds: its used box and border when it is
// stored as a rectangle texture, else the whole picture. False for a
// texture the renderer keeps no record of.
bool GlRendererStoredSize(uint32_t texture, int *width, int *height);
// Whether the screen grab in this texture is kept as the records that drew
// it, its texels not made (the pause's grab of the backdrop).
bool GlRendererGrabKeptAsDraws(uint32_t texture);
