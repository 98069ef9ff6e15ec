// The head-up display: score at the top, lives and the wave timer bar at the
// bottom, the wave banner as a wave begins. Numbers use the HUD digit font.
#pragma once

#include <cstdint>

class KGraphic;

struct DigitGlyph {
  char character;
  int32_t x1, x2;  // glyph edges in the sprites picture, rows 255..273
};

extern const DigitGlyph ScoreDigitTable[10];

void HudDraw(KGraphic *spritesPicture);
void ScoreDraw(int32_t value, KGraphic *spritesPicture);
void WaveBannerDraw(KGraphic *spritesPicture, float t);
void NumberDrawCentred(int32_t value, KGraphic *spritesPicture, int16_t y, float opacity);
int32_t NumberWidth(int32_t value);
int DigitIndex(char c);
