// Score popups: a kill's points rising and fading over it, a collected shell's
// label swelling where the shell lay, the smart bomb's ring. The alien pass
// draws them last, over everything else of its pass.
#include "effects/popups.h"

#include <cstdio>

#include "aliens/alien.h"
#include "kit/graphics.h"

// Emptied byte for byte at the start of each game (BonusAndPopupReset).
ScorePopup ScorePopupPool[kScorePopupPoolSize];

// The popup font: glyphs on rows 338..349 of the sprites picture.
struct PopupDigit {
  char character;
  float x1, x2;
};

static const PopupDigit PopupDigitTable[] = {
    {'0', 6, 12},  {'1', 12, 16}, {'2', 16, 22}, {'3', 23, 29}, {'4', 30, 37},
    {'5', 37, 43}, {'6', 44, 50}, {'7', 51, 57}, {'8', 58, 64}, {'9', 65, 71},
};

static constexpr float kDigitTop = 338;
static constexpr float kDigitBottom = 349;

// The marks of the negative values, -1 first. The labels swell from their
// natural size; the ring grows from nothing to far past the field's edges.
struct PopupMark {
  float x1, y1, x2, y2;
  float zoomScale;  // zoom = (1 - life) * zoomScale + zoomBase
  float zoomBase;
  bool smooth;  // drawn with linear filtering, then back to nearest
};

static const PopupMark PopupMarkTable[] = {
    {9, 364, 54, 371, 8, 1, false},      // -1 power
    {9, 383, 53, 392, 8, 1, false},      // -2 speed
    {9, 393, 54, 401, 8, 1, false},      // -3 extra life
    {254, 284, 270, 301, 120, 0, true},  // -4 smart-bomb ring
};

static constexpr int kPopupMarkCount = sizeof(PopupMarkTable) / sizeof(PopupMarkTable[0]);

void PopupSpawn(int32_t value, float x, float y) {
  for (ScorePopup &popup : ScorePopupPool) {
    if (popup.life > 0) continue;
    popup.x = x;
    popup.y = y;
    popup.value = value;
    popup.life = 1.0f;
    return;
  }
}

void PopupSpawnAtAlien(const Alien &alien) {
  PopupSpawn(alien.points, alien.x + alien.width / 2, alien.y + alien.height / 2);
}

static const PopupDigit *FindDigit(char c) {
  for (const PopupDigit &digit : PopupDigitTable)
    if (digit.character == c) return &digit;
  return nullptr;
}

static void DrawNumber(KGraphic *picture, ScorePopup &popup) {
  popup.life -= 0.025f;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(popup.value));
  float cursor = popup.x;
  for (const char *c = text; *c; ++c) {
    const PopupDigit *digit = FindDigit(*c);
    if (!digit) continue;
    picture->DrawRegionTransformed(digit->x1, kDigitTop, digit->x2, kDigitBottom,
                                   static_cast<short>(cursor), static_cast<short>(popup.y), 0, 1,
                                   popup.life, false, false);
    cursor += digit->x2 - digit->x1;
  }
  popup.y -= 0.2f;
}

static void DrawMark(KGraphic *picture, ScorePopup &popup) {
  picture->SetAlphaBlend(false);
  // Marks live half as long as numbers.
  popup.life -= 0.05f;
  int index = -popup.value - 1;
  // 0 and values below -4 hold their slot but show nothing.
  if (index >= 0 && index < kPopupMarkCount) {
    const PopupMark &mark = PopupMarkTable[index];
    float zoom = (1 - popup.life) * mark.zoomScale + mark.zoomBase;
    if (mark.smooth) picture->SetSmoothing(true);
    picture->DrawRegionTransformed(mark.x1, mark.y1, mark.x2, mark.y2, static_cast<short>(popup.x),
                                   static_cast<short>(popup.y), 0, zoom, popup.life, false, false);
    if (mark.smooth) picture->SetSmoothing(false);
  }
  picture->SetAlphaBlend(true);
}

void PopupsUpdate(KGraphic *picture) {
  for (ScorePopup &popup : ScorePopupPool) {
    if (popup.life <= 0) continue;
    if (popup.value > 0)
      DrawNumber(picture, popup);
    else
      DrawMark(picture, popup);
  }
}
