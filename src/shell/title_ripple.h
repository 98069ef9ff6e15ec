// The slow ripple over the title menu's background: a grid of vertices whose
// interior sways, each cell drawn as a warped piece of the background.
// MenuLoop sets it up once (TitleRippleInit, menu.h) and draws it every frame.
#pragma once

#include <cstdint>

constexpr int kRippleColumns = 8;
constexpr int kRippleRows = 33;

struct RippleVertex {
  float baseX, baseY;        // rest position on screen
  float phase;               // radians, 0..6.28, advanced every frame
  float textureX, textureY;  // where it samples the picture
  float screenX, screenY;    // where it is drawn this frame
  uint8_t fixed;             // border vertices never move
};

// Vertex of column c and row r is record kRippleColumns * r + c.
extern RippleVertex TitleRippleGrid[kRippleColumns * kRippleRows];
