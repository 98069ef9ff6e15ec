// Score popups: a kill's points rising and fading over it, a collected shell's
// label swelling where the shell lay, the smart bomb's ring. The alien pass
// draws them last, over everything else of its pass.
#include "effects/popups.h"

#include <cstdio>

#include "aliens/alien.h"
#include "game/atlas.h"
#include "kit/graphics.h"

// Emptied byte for byte at the start of each game (BonusAndPopupReset).
ScorePopup ScorePopupPool[kScorePopupPoolSize];

// The marks, kPopupMarkPower (-1) first and on down. The labels swell from
// their natural size; the ring grows from nothing to far past the field's
// edges.
struct PopupMarkLook {
  int32_t sprite;   // AtlasId
  float zoomScale;  // zoom = (1 - life) * zoomScale + zoomBase
  float zoomBase;
  bool smooth;  // drawn with linear filtering, then back to nearest
};

static const PopupMarkLook PopupMarkTable[] = {
    {kPopupPower, 8, 1, false},  // kPopupMarkPower
    {kPopupSpeed, 8, 1, false},  // kPopupMarkSpeed
    {kPopupLife, 8, 1, false},   // kPopupMarkLife
    {kBombRing, 120, 0, true},   // kPopupMarkSmartBomb
};

static constexpr int kPopupMarkCount = sizeof(PopupMarkTable) / sizeof(PopupMarkTable[0]);
static_assert(-kPopupMarkSmartBomb == kPopupMarkCount, "a row for every mark, in order");

// The row of a mark, -1 for a value that is no mark.
static int MarkRow(int32_t value) {
  const int row = -value - 1;
  return row >= 0 && row < kPopupMarkCount ? row : -1;
}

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

static void DrawNumber(KGraphic *picture, ScorePopup &popup) {
  popup.life -= 0.025f;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(popup.value));
  float cursor = popup.x;
  for (const char *c = text; *c; ++c) {
    if (*c < '0' || *c > '9') continue;
    const SpriteRect &digit = Sprite(kPopupDigit0 + (*c - '0'));
    picture->DrawRegionTransformed(digit.x1, digit.y1, digit.x2, digit.y2,
                                   static_cast<short>(cursor), static_cast<short>(popup.y), 0, 1,
                                   popup.life, false, false);
    cursor += RectWidth(digit);
  }
  popup.y -= 0.2f;
}

static void DrawMark(KGraphic *picture, ScorePopup &popup) {
  picture->SetAlphaBlend(false);
  // Marks live half as long as numbers.
  popup.life -= 0.05f;
  // 0 and values below the last mark hold their slot but show nothing.
  const int row = MarkRow(popup.value);
  if (row >= 0) {
    const PopupMarkLook &mark = PopupMarkTable[row];
    float zoom = (1 - popup.life) * mark.zoomScale + mark.zoomBase;
    if (mark.smooth) picture->SetSmoothing(true);
    const SpriteRect &r = Sprite(mark.sprite);
    picture->DrawRegionTransformed(r.x1, r.y1, r.x2, r.y2, static_cast<short>(popup.x),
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
