// Drawing helpers shared by the generator's pictures (art_menu.cpp,
// art_sprites.cpp, art_backgrounds.cpp) and its icon (icon.cpp), and the
// paint entry points that main.cpp calls. Every element is painted in its own
// coordinates, clipped to its ink rectangle in the game's atlas
// (src/game/atlas.h), the same table the game draws from.
#pragma once

#include "game/atlas.h"

#include <cairo.h>

// The painting code's name for a rectangle of the atlas.
using AtlasRect = SpriteRect;

struct Rgb {
  double r, g, b;
};

// An element painter: draws the element in local coordinates 0..w, 0..h.
// arg is the painter's own parameter (a kind, a digit, a label).
typedef void (*ElementPainter)(cairo_t *cr, double w, double h, int arg);

struct ElementArt {
  AtlasId id;
  ElementPainter paint;
  int arg;
};

// Paints each listed element into its picture, clipped to its ink rectangle.
void PaintElements(cairo_surface_t *surface, const ElementArt *arts, int count);

// The pictures, each into a fresh ARGB32 surface of the atlas size.
void PaintMenuPicture(cairo_surface_t *surface);
void PaintSpritesPicture(cairo_surface_t *surface);
void PaintBackground(cairo_surface_t *surface, int which);  // 0 or 1

// Mixes a colour toward white by t (0..1).
Rgb Whiter(Rgb c, double t);
void SetColour(cairo_t *cr, Rgb c, double alpha);
// Strokes the current path as a neon line: wide faint halo, brighter body,
// near-white core of width coreWidth. Keeps the path.
void GlowStroke(cairo_t *cr, Rgb c, double coreWidth, double haloWidth);
// Fills the current path faintly in the colour. Keeps the path.
void SoftFill(cairo_t *cr, Rgb c, double alpha);
// A bright round node: solid near-white centre in the colour with a halo.
void GlowDot(cairo_t *cr, double x, double y, double radius, Rgb c);

// The ship pointing up in local units 0..w, 0..h (art_sprites.cpp): a white
// hull outlined in kShipColour (the player's gold, used by nothing hostile)
// with the given outline and glow widths, and its canopy. The sprite and the
// desktop icon.
extern const Rgb kShipColour;
void PaintShipShape(cairo_t *cr, double w, double h, double coreWidth, double haloWidth);

// The bold face of every title and label.
void UseBoldFace(cairo_t *cr, double size);

// The display face of the menu, the panels, the HUD and the signs: the bold
// face narrowed to kDisplayNarrow of its width and set by the height of its
// capitals (digits are as tall), so that every text of one size class has
// the same height wherever it sits.
constexpr double kDisplayNarrow = 0.84;
constexpr double kCapLarge = 14;  // menu items, the HUD's score and wave digits
constexpr double kCapSmall = 11;  // option labels, HUD labels, high-score digits
// Width of the text's ink at that cap height.
double DisplayTextWidth(cairo_t *cr, const char *text, double cap);
// Adds the text's outline to the path with the top of its capitals at y,
// its ink centred across (x, x + w) (left-aligned at x when w is 0).
void DisplayTextPath(cairo_t *cr, const char *text, double x, double y, double w, double cap);
// The title's neon on the current path: a glow of the colour of the given
// width, then the letters filled near white in it. Clears the path.
void NeonText(cairo_t *cr, Rgb c, double glowWidth);
// Adds the text's outline to the path so that its ink box is centred in
// (x, y, w, h) (fit: scaled down to fit when it is too large).
void TextPathCentred(cairo_t *cr, const char *text, double x, double y, double w, double h);
// The same, ink box left edge at x, vertically centred.
void TextPathLeft(cairo_t *cr, const char *text, double x, double y, double h, double maxW);

// Adds the text's outline to the path, its ink box stretched to fill
// (x, y, w, h): scaled to the height, and narrowed when it is too wide.
void TextPathFill(cairo_t *cr, const char *text, double x, double y, double w, double h);
