// Short-lived marks over the field: the points of a kill rising, the label of
// a collected shell swelling, the smart bomb's ring.
#pragma once

#include <cstdint>

class KGraphic;
struct Alien;

// The marks a popup can show in place of points: the labels of collected
// shells and the smart bomb's ring. Negative, so they never meet points.
enum PopupMark : int32_t {
  kPopupMarkPower = -1,
  kPopupMarkSpeed = -2,
  kPopupMarkLife = -3,
  kPopupMarkSmartBomb = -4,
};

struct ScorePopup {
  float x, y;     // left end of a number's top edge, or top-left of a mark
  float life;     // 1 at spawn; also the opacity; free at 0 or below
  int32_t value;  // > 0 points; a PopupMark; anything else shows nothing
};

constexpr int kScorePopupPoolSize = 50;
extern ScorePopup ScorePopupPool[kScorePopupPoolSize];

void PopupSpawnAtAlien(const Alien &alien);
void PopupSpawn(int32_t value, float x, float y);
void PopupsUpdate(KGraphic *picture);
