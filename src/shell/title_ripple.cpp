// The title menu's background ripple.
#include "shell/title_ripple.h"

#include <cmath>

#include "kit/graphics.h"
#include "shell/menu.h"

RippleVertex TitleRippleGrid[kRippleColumns * kRippleRows];

void TitleRippleInit() {
  float rowPhase = 0.0f;
  for (int r = 0; r < kRippleRows; r++) {
    // Each row starts a little further on, so the sway runs down the screen.
    rowPhase += 0.05f;
    if (rowPhase > 6.28f) rowPhase = 0.0f;
    for (int c = 0; c < kRippleColumns; c++) {
      RippleVertex &v = TitleRippleGrid[kRippleColumns * r + c];
      v.baseX = 60.0f * c;
      v.baseY = 15.0f * r;
      v.textureX = v.screenX = v.baseX;
      v.textureY = v.screenY = v.baseY;
      v.phase = rowPhase;
      // The left edge, the column at x 420, the top row and the two bottom
      // rows stay put, so the ripple joins the plain background.
      v.fixed = (c == 0 || c >= 7 || r == 0 || r >= 31) ? 1 : 0;
    }
  }
}

void TitleRippleDraw(KGraphic *picture) {
  for (RippleVertex &v : TitleRippleGrid) {
    if (v.fixed) continue;
    v.phase += 0.005f;
    if (v.phase > 6.28f) v.phase = 0.0f;
    v.screenX = v.baseX + 6.0f * std::cos(v.phase);
    v.screenY = v.baseY + 8.0f * std::sin(4.0f * v.phase);
  }
  for (int r = 0; r < kRippleRows - 1; r++) {
    for (int c = 0; c < kRippleColumns - 1; c++) {
      const RippleVertex &a = TitleRippleGrid[kRippleColumns * r + c];
      const RippleVertex &b = TitleRippleGrid[kRippleColumns * (r + 1) + c];
      const RippleVertex &d = TitleRippleGrid[kRippleColumns * (r + 1) + c + 1];
      const RippleVertex &e = TitleRippleGrid[kRippleColumns * r + c + 1];
      picture->DrawWarpedRegion(a.textureX, a.textureY, b.textureX, b.textureY, d.textureX,
                                d.textureY, e.textureX, e.textureY, a.screenX, a.screenY, b.screenX,
                                b.screenY, d.screenX, d.screenY, e.screenX, e.screenY);
    }
  }
}
