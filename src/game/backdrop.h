// The playfield's background, drawn through a lattice of 32-pixel cells that
// lights it around the ship, ripples when the ship is hit and turns it to the
// other picture cell by cell. Called by GameRun: reset at set-up, update first
// thing every frame.
#pragma once

#include <cstdint>

struct BackdropPoint {
  float baseX, baseY;    // rest position
  float phase;           // ripple phase in radians; grows only while rippling
  float shade;           // 0.4..1, brightness of the cell at this top-left corner
  float srcX, srcY;      // point of the background picture mapped here
  float dstX, dstY;      // screen position, always the rest position
  uint8_t fixed;         // border points never ripple
  int32_t pictureIndex;  // which backdrop picture the cell at this corner shows
};

constexpr int kBackdropRows = 17;
constexpr int kBackdropColumns = 16;

extern BackdropPoint BackdropGrid[kBackdropRows][kBackdropColumns];

class KGraphic;
// The two background pictures the cells show, by pictureIndex; null outside
// a game. Loaded repeating by BackdropLoadPictures (the game's set-up) and
// freed by BackdropFreePictures (its teardown).
extern KGraphic *backdropPictures[2];
void BackdropLoadPictures();
void BackdropFreePictures();

void BackdropReset();
void BackdropUpdate();
