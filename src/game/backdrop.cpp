// The playfield's background drawn through a lattice of 32-pixel cells: each
// cell is shaded by its top-left corner's distance from the ship, the
// picture sways row by row for a few frames after a hit, and cells turn to
// the other background one by one when backdropIndex changes.
#include "game/backdrop.h"

#include <cmath>

#include "base/sound_bank.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/geometry.h"
#include "game/random.h"
#include "kit/graphics.h"

BackdropPoint BackdropGrid[kBackdropRows][kBackdropColumns];

void BackdropReset() {
  for (int r = 0; r < kBackdropRows; r++) {
    for (int c = 0; c < kBackdropColumns; c++) {
      BackdropPoint &p = BackdropGrid[r][c];
      p.baseX = p.srcX = p.dstX = 32.0f * c;
      p.baseY = p.srcY = p.dstY = 32.0f * r;
      p.phase = 0.095f * (r + 1);
      // Border points keep sampling their rest position; at the bottom that covers two rows, y 480
      // and 512.
      p.fixed = (c == 0 || c == kBackdropColumns - 1 || r == 0 || r >= kBackdropRows - 2) ? 1 : 0;
      p.pictureIndex = 0;
    }
  }
}

static void BackdropPointStep(BackdropPoint &p, float lightX, float lightY) {
  const float hitFlash = GameState.hitFlash;
  if (hitFlash > 0.0f && !p.fixed) {
    p.phase += 0.05f;
    p.srcX = p.baseX + hitFlash * 10.0f * std::cos(4.0f * p.phase);
    p.srcY = p.baseY + hitFlash * 10.0f * std::sin(3.0f * p.phase);
  }

  const float dx = p.dstX - lightX;
  const float dy = p.dstY - lightY;
  // At 100 pixels this gives 1 - 10000 / 40000 = 0.75; from about 155 pixels on, the 0.4 floor
  // holds.
  float shade = 1.0f - (dx * dx + dy * dy) / 40000.0f;
  if (shade < 0.4f) shade = 0.4f;
  if (shade > 1.0f) shade = 1.0f;
  p.shade = shade;

  // A 1 in 25 chance a frame, so a point waits 25 frames on average; Random is drawn only while
  // the pictures differ, so a settled grid uses up no numbers.
  if (p.pictureIndex != GameState.backdropIndex && Random() % 25 == 0) {
    p.pictureIndex = GameState.backdropIndex;
    PlayClip(soundBank.backdropChange);
  }
}

void BackdropUpdate() {
  const float lightX = GameState.heroX + kShipMiddleOffset;
  const float lightY = GameState.heroY + kShipMiddleOffset;
  // Lowered before the points step, so a hit's 1.0 first ripples at 0.9, up to 9 pixels.
  if (GameState.hitFlash > 0.0f) GameState.hitFlash -= 0.1f;

  // All points step before any cell is drawn, since a cell also reads the source points to its
  // right and below.
  for (auto &row : BackdropGrid) {
    for (BackdropPoint &p : row) BackdropPointStep(p, lightX, lightY);
  }

  for (int r = 0; r < kBackdropRows - 1; r++) {
    for (int c = 0; c < kBackdropColumns - 1; c++) {
      const BackdropPoint &tl = BackdropGrid[r][c];
      const BackdropPoint &bl = BackdropGrid[r + 1][c];
      const BackdropPoint &br = BackdropGrid[r + 1][c + 1];
      const BackdropPoint &tr = BackdropGrid[r][c + 1];
      SetCurrentColor(tl.shade, tl.shade, tl.shade, 1.0f);
      KGraphic *picture = backdropPictures[tl.pictureIndex & 1];
      if (!picture) continue;
      // Neighbouring cells share their corner points and only the source side sways, so the
      // picture bends without gaps.
      picture->DrawWarpedRegion(tl.srcX, tl.srcY, bl.srcX, bl.srcY, br.srcX, br.srcY, tr.srcX,
                                tr.srcY, tl.dstX, tl.dstY, bl.dstX, bl.dstY, br.dstX, br.dstY,
                                tr.dstX, tr.dstY);
    }
  }
  // Otherwise the last cell's shade would stay the current colour.
  SetCurrentColor(1.0f, 1.0f, 1.0f, 1.0f);
}
