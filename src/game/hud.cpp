// The head-up display: the score centred at the top, the lives and the wave
// timer bar at the bottom, and the wave banner that fades in and out as a
// wave begins. Numbers use a proportional ten-glyph digit font whose glyphs
// overlap their neighbours by one pixel.
#include "game/hud.h"

#include <cmath>
#include <cstdio>

#include "base/atlas.h"
#include "base/game_state.h"
#include "base/geometry.h"
#include "base/sprite_draw.h"
#include "kit/graphics.h"

struct HudSprite {
  int32_t sprite;  // AtlasId
  short screenX, screenY;
};

static const HudSprite kLivesSprite = {kLivesLabel, 353, 456};
static const HudSprite kLifeSprite = {kLifeIcon, 415, 457};  // x grows 6 per life
static const HudSprite kTimerFrameSprite = {kTimerFrame, 0, 468};
static const HudSprite kTimerFillSprite = {kTimerFill, 0, 470};  // cut to the time left
static const HudSprite kWaveSprite = {kWaveLabel, 211, 230};
static constexpr float kHudOpacity = 0.6f;

// "%d" of any 32-bit value fits with its sign and terminator.
static int FormatNumber(int32_t value, char (&text)[16]) {
  return std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
}

int DigitIndex(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

int32_t NumberWidth(int32_t value) {
  char text[16];
  FormatNumber(value, text);
  int32_t width = 0;
  for (const char *c = text; *c; c++) {
    const int r = DigitIndex(*c);
    if (r >= 0) width += RectWidth(Sprite(kHudDigit0 + r)) - 1;
  }
  return width;
}

void NumberDrawCentred(int32_t value, KGraphic *spritesPicture, int16_t y, float opacity) {
  char text[16];
  FormatNumber(value, text);
  int32_t pen = (kFieldSize - NumberWidth(value)) / 2;
  for (const char *c = text; *c; c++) {
    const int r = DigitIndex(*c);
    if (r < 0) continue;  // no glyph: skipped, and takes no room
    DrawSpriteTransformed(spritesPicture, kHudDigit0 + r, static_cast<short>(pen), y, 0.0f, 1.0f,
                          opacity);
    pen += RectWidth(Sprite(kHudDigit0 + r)) - 1;
  }
}

void ScoreDraw(int32_t value, KGraphic *spritesPicture) {
  NumberDrawCentred(value, spritesPicture, 0, 0.5f);
}

static void DrawHudSprite(KGraphic *picture, const HudSprite &s, float x2, short screenX,
                          float opacity) {
  const SpriteRect &r = Sprite(s.sprite);
  picture->DrawRegionTransformed(r.x1, r.y1, x2, r.y2, screenX, s.screenY, 0.0f, 1.0f, opacity,
                                 false, false);
}

// The sprite's own right edge.
static float RightEdge(const HudSprite &s) { return Sprite(s.sprite).x2; }

void HudDraw(KGraphic *spritesPicture) {
  DrawHudSprite(spritesPicture, kLivesSprite, RightEdge(kLivesSprite), kLivesSprite.screenX,
                kHudOpacity);
  for (int32_t i = 0; i < GameState.lives; i++) {
    DrawHudSprite(spritesPicture, kLifeSprite, RightEdge(kLifeSprite),
                  static_cast<short>(kLifeSprite.screenX + 6 * i), kHudOpacity);
  }
  DrawHudSprite(spritesPicture, kTimerFrameSprite, RightEdge(kTimerFrameSprite),
                kTimerFrameSprite.screenX, kHudOpacity);
  // The fill is cut from the picture, not scaled: its width is the time left.
  const SpriteRect &fill = Sprite(kTimerFill);
  DrawHudSprite(spritesPicture, kTimerFillSprite,
                fill.x1 + GameState.waveTimer * static_cast<float>(RectWidth(fill)) / 100.0f,
                kTimerFillSprite.screenX, kHudOpacity);
}

void WaveBannerDraw(KGraphic *spritesPicture, float t) {
  if (t < 95.0f) return;
  // e runs from -50 to 50 over the banner's 5 units of wave time; the
  // opacity peaks where it crosses 0.
  float e = (100.0f - t) * 20.0f - 50.0f;
  e = 2.0f * std::fabs(e);
  const float opacity = 1.0f - e / 100.0f;
  DrawHudSprite(spritesPicture, kWaveSprite, RightEdge(kWaveSprite), kWaveSprite.screenX, opacity);
  NumberDrawCentred(GameState.wave, spritesPicture, 250, opacity);
}
