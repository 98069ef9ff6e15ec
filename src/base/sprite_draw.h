// Drawing an element of the atlas by its id, the way every feature draws:
// the element's rectangle goes to the kit's float corners here, once, so no
// caller spells out the rectangle. Never flipped.
#pragma once

class KGraphic;

// Blended, at its own size (DrawRegionAlpha).
void DrawSprite(KGraphic *picture, int id, short x, short y);
// Opaque, at its own size (DrawRegion).
void DrawSpriteOpaque(KGraphic *picture, int id, short x, short y);
// Turned by angle degrees, zoomed about its centre and at opacity alpha
// (DrawRegionTransformed).
void DrawSpriteTransformed(KGraphic *picture, int id, short x, short y, float angle, float zoom,
                           float alpha);
