// The head-up display: score at the top, lives and the wave timer bar at the
// bottom, the wave banner as a wave begins. Numbers use the HUD digit font.
#pragma once

#include <cstdint>

class KGraphic;

void HudDraw(KGraphic *spritesPicture);
void ScoreDraw(int32_t value, KGraphic *spritesPicture);
void WaveBannerDraw(KGraphic *spritesPicture, float t);
void NumberDrawCentred(int32_t value, KGraphic *spritesPicture, int16_t y, float opacity);
int32_t NumberWidth(int32_t value);
// The glyph of c in the HUD font (kHudDigit0 + the result), -1 for none.
int DigitIndex(char c);
