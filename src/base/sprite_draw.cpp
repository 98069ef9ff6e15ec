/*
 * Each function looks the id up through Sprite and hands that rectangle to a different draw call
 * of the picture, keeping no state.
 */
#include "base/sprite_draw.h"

#include "base/atlas.h"
#include "kit/graphics.h"

// Positions are whole pixels: a float passed as x loses its fraction, so 12.9 draws at 12.
void DrawSprite(KGraphic *picture, int id, short x, short y) {
  const SpriteRect &r = Sprite(id);
  picture->DrawRegionAlpha(static_cast<float>(r.x1), static_cast<float>(r.y1),
                           static_cast<float>(r.x2), static_cast<float>(r.y2), x, y, false, false);
}

void DrawSpriteOpaque(KGraphic *picture, int id, short x, short y) {
  const SpriteRect &r = Sprite(id);
  picture->DrawRegion(static_cast<float>(r.x1), static_cast<float>(r.y1), static_cast<float>(r.x2),
                      static_cast<float>(r.y2), x, y, false, false);
}

// A HeadingAngle result is in radians and needs converting to degrees first.
void DrawSpriteTransformed(KGraphic *picture, int id, short x, short y, float angle, float zoom,
                           float alpha) {
  const SpriteRect &r = Sprite(id);
  picture->DrawRegionTransformed(static_cast<float>(r.x1), static_cast<float>(r.y1),
                                 static_cast<float>(r.x2), static_cast<float>(r.y2), x, y, angle,
                                 zoom, alpha, false, false);
}
