// The head-up display: the score centred at the top, the lives and the wave
// timer bar at the bottom, and the wave banner that fades in and out as a
// wave begins. Numbers use a proportional ten-glyph digit font whose glyphs
// overlap their neighbours by one pixel.
#include "game/hud.h"

#include <cmath>
#include <cstdio>

#include "game/game_state.h"
#include "kit/graphics.h"

const DigitGlyph ScoreDigitTable[10] = {
    {'0', 0, 12},  {'1', 13, 20}, {'2', 22, 35},  {'3', 36, 48},   {'4', 49, 63},
    {'5', 64, 76}, {'6', 77, 91}, {'7', 92, 105}, {'8', 106, 118}, {'9', 120, 132},
};

// Rows of the digit glyphs in the sprites picture.
static constexpr float kDigitTop = 255;
static constexpr float kDigitBottom = 273;

struct HudSprite {
  float x1, y1, x2, y2;  // in the sprites picture
  short screenX, screenY;
};

static const HudSprite kLivesLabel = {0, 278, 64, 301, 353, 456};
static const HudSprite kLifeIcon = {64, 278, 76, 301, 415, 457};  // x grows 6 per life
static const HudSprite kTimerFrame = {0, 304, 164, 315, 0, 468};
static const HudSprite kTimerFill = {0, 319, 164, 325, 0, 470};  // cut to the time left
static const HudSprite kWaveLabel = {84, 280, 142, 299, 211, 230};
static constexpr float kHudOpacity = 0.6f;

// "%d" of any 32-bit value fits with its sign and terminator.
static int FormatNumber(int32_t value, char (&text)[16]) {
  return std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
}

int DigitIndex(char c) {
  for (int r = 0; r < 10; r++) {
    if (ScoreDigitTable[r].character == c) return r;
  }
  return -1;
}

int32_t NumberWidth(int32_t value) {
  char text[16];
  FormatNumber(value, text);
  int32_t width = 0;
  for (const char *c = text; *c; c++) {
    const int r = DigitIndex(*c);
    if (r >= 0) width += ScoreDigitTable[r].x2 - ScoreDigitTable[r].x1 - 1;
  }
  return width;
}

void NumberDrawCentred(int32_t value, KGraphic *spritesPicture, int16_t y, float opacity) {
  char text[16];
  FormatNumber(value, text);
  int32_t pen = (480 - NumberWidth(value)) / 2;
  for (const char *c = text; *c; c++) {
    const int r = DigitIndex(*c);
    if (r < 0) continue;  // no glyph: skipped, and takes no room
    const DigitGlyph &glyph = ScoreDigitTable[r];
    spritesPicture->DrawRegionTransformed(
        static_cast<float>(glyph.x1), kDigitTop, static_cast<float>(glyph.x2), kDigitBottom,
        static_cast<short>(pen), y, 0.0f, 1.0f, opacity, false, false);
    pen += glyph.x2 - glyph.x1 - 1;
  }
}

void ScoreDraw(int32_t value, KGraphic *spritesPicture) {
  NumberDrawCentred(value, spritesPicture, 0, 0.5f);
}

static void DrawHudSprite(KGraphic *picture, const HudSprite &s, float x2, short screenX,
                          float opacity) {
  picture->DrawRegionTransformed(s.x1, s.y1, x2, s.y2, screenX, s.screenY, 0.0f, 1.0f, opacity,
                                 false, false);
}

void HudDraw(KGraphic *spritesPicture) {
  DrawHudSprite(spritesPicture, kLivesLabel, kLivesLabel.x2, kLivesLabel.screenX, kHudOpacity);
  for (int32_t i = 0; i < GameState.lives; i++) {
    DrawHudSprite(spritesPicture, kLifeIcon, kLifeIcon.x2,
                  static_cast<short>(kLifeIcon.screenX + 6 * i), kHudOpacity);
  }
  DrawHudSprite(spritesPicture, kTimerFrame, kTimerFrame.x2, kTimerFrame.screenX, kHudOpacity);
  // The fill is cut from the picture, not scaled: its width is the time left.
  DrawHudSprite(spritesPicture, kTimerFill, GameState.waveTimer * 164.0f / 100.0f,
                kTimerFill.screenX, kHudOpacity);
}

void WaveBannerDraw(KGraphic *spritesPicture, float t) {
  if (t < 95.0f) return;
  // e runs from -50 to 50 over the banner's 5 units of wave time; the
  // opacity peaks where it crosses 0.
  float e = (100.0f - t) * 20.0f - 50.0f;
  e = 2.0f * std::fabs(e);
  const float opacity = 1.0f - e / 100.0f;
  DrawHudSprite(spritesPicture, kWaveLabel, kWaveLabel.x2, kWaveLabel.screenX, opacity);
  NumberDrawCentred(GameState.wave, spritesPicture, 250, opacity);
}
