// sprites.tga: the aliens, the ship and its shots and trail, the bonus
// shells, the alien shots, the HUD, the popups and the two signs. Aliens,
// their shots, the trail and the particles cut from the aliens are drawn
// additively by the game, so they are made of light on nothing.
#include "art.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

static const double kTau = 6.283185307179586;

// One hue per alien family. The ship's gold and white and the alien shots'
// red belong to no family.
static const Rgb kChaserColour = {1.00, 0.30, 0.18};
static const Rgb kDrifterColour = {0.22, 1.00, 0.42};
static const Rgb kDasherColour = {0.56, 0.40, 1.00};
static const Rgb kHopperColour = {0.72, 1.00, 0.12};
static const Rgb kSwooperColour = {0.12, 0.78, 1.00};
static const Rgb kWandererColour = {1.00, 0.28, 0.86};

// The tiers of a family (hoppers 3 to 5, swoopers 6 to 8, wanderers 9 and
// 11) share one ramp: the weakest is the dimmest, its lines the family's
// colour at three quarters strength with no white in them, the toughest at
// full strength with lines mixed well toward white and a white-hot core.
// Size and the count of rings and spikes grow with the tier too.
struct TierLook {
  double body;   // brightness of the line's coloured body, and of its glow and fill
  double core;   // how far the line's core is mixed toward white
  double value;  // brightness of the line's core
};
static const TierLook kTiers[3] = {{0.58, 0.0, 0.74}, {0.80, 0.18, 0.90}, {1.00, 0.45, 1.00}};

// The particles of an explosion are 3 by 3 chips cut 20 pixels in from the
// sprite's top-left corner, twenty of them flying out from the kill and added
// onto the screen. That patch is a white-hot pixel in a ring of the family's
// fully saturated colour: piled up at the kill the chips flash white, and
// each one that flies off reads as a spark, bright as it fades instead of
// turning khaki.
static const double kPatchX = 21.5, kPatchY = 21.5;

// The family's colour at full saturation: its grey taken out, its brightest
// channel at full.
static Rgb Saturated(Rgb c) {
  const double top = std::fmax(c.r, std::fmax(c.g, c.b));
  const double bottom = std::fmin(c.r, std::fmin(c.g, c.b));
  const double span = top - bottom;
  return {(c.r - bottom) / span, (c.g - bottom) / span, (c.b - bottom) / span};
}

static Rgb Dimmed(Rgb c, double value) { return {c.r * value, c.g * value, c.b * value}; }

// A spark centred on pixel (x - 0.5, y - 0.5): the 3 by 3 square of pixels
// round it in the saturated colour, the middle one white. Painted last, over
// whatever the sprite has there, so that the chips are exact.
static void Spark(cairo_t *cr, double x, double y, Rgb c) {
  SetColour(cr, Saturated(c), 1);
  cairo_rectangle(cr, x - 1.5, y - 1.5, 3, 3);
  cairo_fill(cr);
  SetColour(cr, {1, 1, 1}, 1);
  cairo_rectangle(cr, x - 0.5, y - 0.5, 1, 1);
  cairo_fill(cr);
}

// A neon line for sprites drawn turned with nearest sampling: a solid core
// of coreWidth (at least 2 pixels, so it never breaks into beads when
// turned) inside an opaque body of the colour a pixel wider, and a soft glow
// baked outside.
static void NeonLine(cairo_t *cr, Rgb c, double coreWidth, const TierLook &tier) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, coreWidth + 5);
  SetColour(cr, c, 0.12 * tier.body);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, coreWidth + 3);
  SetColour(cr, c, 0.30 * tier.body);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, coreWidth + 1.0);
  SetColour(cr, {c.r * tier.body, c.g * tier.body, c.b * tier.body}, 1);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, coreWidth);
  SetColour(cr, Dimmed(Whiter(c, tier.core), tier.value), 1.0);
  cairo_stroke(cr);
}

// A solid disc of the saturated colour with a glow, the sprite's lamps; the
// particle patch lies in one of them.
static void Node(cairo_t *cr, double x, double y, double r, Rgb rgb) {
  const Rgb c = Saturated(rgb);
  cairo_pattern_t *halo = cairo_pattern_create_radial(x, y, r * 0.8, x, y, r + 3);
  cairo_pattern_add_color_stop_rgba(halo, 0, c.r, c.g, c.b, 0.55);
  cairo_pattern_add_color_stop_rgba(halo, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, halo);
  cairo_arc(cr, x, y, r + 3, 0, kTau);
  cairo_fill(cr);
  cairo_pattern_destroy(halo);
  SetColour(cr, c, 1);
  cairo_arc(cr, x, y, r, 0, kTau);
  cairo_fill(cr);
}

// A node with a white-hot spot, for the toughest tier's core. The spot sits
// down and right of the centre, clear of the particle patch up and left.
static void HotNode(cairo_t *cr, double x, double y, double r, Rgb c) {
  Node(cr, x, y, r, c);
  SetColour(cr, Whiter(c, 0.95), 1);
  cairo_arc(cr, x + r * 0.3, y + r * 0.3, r * 0.36, 0, kTau);
  cairo_fill(cr);
}

static void RegularPolygon(cairo_t *cr, double cx, double cy, double r, int n, double turn) {
  for (int i = 0; i < n; i++) {
    const double a = turn + kTau * i / n;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

static void Star(cairo_t *cr, double cx, double cy, double r1, double r2, int points, double turn) {
  for (int i = 0; i < points * 2; i++) {
    const double a = turn + kTau * i / (points * 2);
    const double r = (i & 1) ? r2 : r1;
    if (i == 0)
      cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else
      cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

// Four nodes placed symmetrically, the first on the particle patch, each
// with its spark.
static void CornerNodes(cairo_t *cr, double w, double h, double r, Rgb c) {
  const double xs[2] = {kPatchX, w - kPatchX}, ys[2] = {kPatchY, h - kPatchY};
  for (double y : ys)
    for (double x : xs) {
      Node(cr, x, y, r, c);
      Spark(cr, x, y, c);
    }
}

static const TierLook &kOnly = kTiers[2];

// Kind 0: a spiked star with a spinning core.
static void PaintChaser(cairo_t *cr, double w, double h, int) {
  const Rgb c = kChaserColour;
  const double cx = w / 2, cy = h / 2;
  Star(cr, cx, cy, 33, 18, 8, -kTau / 4);
  SoftFill(cr, c, 0.14);
  NeonLine(cr, c, 2.2, kOnly);
  RegularPolygon(cr, cx, cy, 11, 8, kTau / 16);
  SoftFill(cr, c, 0.25);
  NeonLine(cr, c, 2.0, kOnly);
  CornerNodes(cr, w, h, 3.2, c);
  HotNode(cr, cx, cy, 4.5, c);
}

// Kind 1: a ringed orb.
static void PaintDrifter(cairo_t *cr, double w, double h, int) {
  const Rgb c = kDrifterColour;
  const double cx = w / 2, cy = h / 2;
  cairo_arc(cr, cx, cy, 32, 0, kTau);
  SoftFill(cr, c, 0.10);
  NeonLine(cr, c, 2.2, kOnly);
  cairo_arc(cr, cx, cy, 19, 0, kTau);
  NeonLine(cr, c, 2.0, kOnly);
  for (int i = 0; i < 4; i++) {
    const double a = kTau / 8 + kTau * i / 4;
    cairo_move_to(cr, cx + 8 * std::cos(a), cy + 8 * std::sin(a));
    cairo_line_to(cr, cx + 30 * std::cos(a), cy + 30 * std::sin(a));
  }
  NeonLine(cr, c, 2.0, kTiers[1]);
  CornerNodes(cr, w, h, 3.4, c);
  HotNode(cr, cx, cy, 6, c);
}

// Kind 2: a four-bladed pinwheel.
static void PaintDasher(cairo_t *cr, double w, double h, int) {
  const Rgb c = kDasherColour;
  const double cx = w / 2, cy = h / 2;
  for (int i = 0; i < 4; i++) {
    const double a = kTau / 8 + kTau * i / 4;
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(a + 0.9), sb = std::sin(a + 0.9);
    cairo_move_to(cr, cx + 6 * ca, cy + 6 * sa);
    cairo_line_to(cr, cx + 33 * ca, cy + 33 * sa);
    cairo_line_to(cr, cx + 20 * cb, cy + 20 * sb);
    cairo_close_path(cr);
  }
  SoftFill(cr, c, 0.22);
  NeonLine(cr, c, 2.2, kOnly);
  cairo_arc(cr, cx, cy, 9, 0, kTau);
  NeonLine(cr, c, 2.0, kOnly);
  CornerNodes(cr, w, h, 3.2, c);
  HotNode(cr, cx, cy, 4, c);
}

// A triangle of circumradius r with corners rounded by radius k.
static void RoundedTriangle(cairo_t *cr, double cx, double cy, double r, double k, double turn) {
  for (int i = 0; i < 3; i++) {
    const double a = turn + kTau * i / 3;
    // The corner's arc centre lies k / sin(30 degrees) = 2k inside the tip.
    const double ax = cx + (r - 2 * k) * std::cos(a), ay = cy + (r - 2 * k) * std::sin(a);
    cairo_arc(cr, ax, ay, k, a - kTau / 6, a + kTau / 6);
  }
  cairo_close_path(cr);
}

// Kinds 3 to 5: a rounded triangle, larger with each kind; the second has
// an inner ring, the third also three spikes.
static void PaintHopper(cairo_t *cr, double w, double h, int kind) {
  const Rgb c = kHopperColour;
  const int level = kind - 3;
  const TierLook &tier = kTiers[level];
  const double cx = w / 2, cy = h / 2 + 1;
  static const double radius[3] = {13.5, 17, 19.5};
  RoundedTriangle(cr, cx, cy, radius[level], 3, -kTau / 4);
  SoftFill(cr, c, 0.16 * tier.body);
  NeonLine(cr, c, 2.2, tier);
  if (level >= 1) {
    RoundedTriangle(cr, cx, cy, 10.5, 2, kTau / 4);
    NeonLine(cr, c, 2.0, tier);
  }
  if (level >= 2) {
    for (int i = 0; i < 3; i++) {
      // Out from each corner.
      const double a = -kTau / 4 + kTau * i / 3;
      cairo_move_to(cr, cx + 17 * std::cos(a), cy + 17 * std::sin(a));
      cairo_line_to(cr, cx + 22 * std::cos(a), cy + 22 * std::sin(a));
    }
    NeonLine(cr, c, 2.2, tier);
  }
  if (level >= 2)
    HotNode(cr, cx, cy - 1, 5.5, c);
  else
    Node(cr, cx, cy - 1, 5.5, c);
  Spark(cr, kPatchX, kPatchY, c);
}

// Kinds 6 to 8: an arrowhead flying nose up, longer with each kind; the
// second has a spine, the third also barbs on its wings.
static void PaintSwooper(cairo_t *cr, double w, double, int kind) {
  const Rgb c = kSwooperColour;
  const int level = kind - 6;
  const TierLook &tier = kTiers[level];
  const double cx = w / 2;
  static const double half[3] = {13, 16.5, 19.5};    // half the wingspan
  static const double top[3] = {9, 5.5, 3};          // the nose
  static const double bottom[3] = {35, 38.5, 41.5};  // the wing tips
  const double notch = bottom[level] - 9;
  cairo_move_to(cr, cx, top[level]);
  cairo_line_to(cr, cx + half[level], bottom[level]);
  cairo_line_to(cr, cx, notch);
  cairo_line_to(cr, cx - half[level], bottom[level]);
  cairo_close_path(cr);
  SoftFill(cr, c, 0.16 * tier.body);
  NeonLine(cr, c, 2.2, tier);
  if (level >= 1) {
    cairo_move_to(cr, cx, top[level] + 8);
    cairo_line_to(cr, cx, notch - 3);
    NeonLine(cr, c, 2.0, tier);
  }
  if (level >= 2) {
    cairo_move_to(cr, cx - half[level] + 2, bottom[level] - 2);
    cairo_line_to(cr, cx - half[level] + 1, bottom[level] - 10);
    cairo_move_to(cr, cx + half[level] - 2, bottom[level] - 2);
    cairo_line_to(cr, cx + half[level] - 1, bottom[level] - 10);
    NeonLine(cr, c, 2.0, tier);
  }
  if (level >= 2)
    HotNode(cr, 23, 23, 5, c);
  else
    Node(cr, 23, 23, 4.5, c);
  Spark(cr, kPatchX, kPatchY, c);
}

// Kinds 9 to 11: a squid with two eyes, head up; kind 11 (the toughest; 9
// and 10 share the other sprite) is larger, with five arms and a crest.
static void PaintWanderer(cairo_t *cr, double w, double h, int kind) {
  const Rgb c = kWandererColour;
  const bool tough = kind == 11;
  const TierLook &tier = kTiers[tough ? 2 : 0];
  const double cx = w / 2;
  const double half = tough ? 14 : 11.5, top = tough ? 4 : 8, foot = 26;
  cairo_move_to(cr, cx, top);
  cairo_curve_to(cr, cx + half, top + 5, cx + half + 1, foot - 6, cx + half - 2, foot);
  cairo_line_to(cr, cx - half + 2, foot);
  cairo_curve_to(cr, cx - half - 1, foot - 6, cx - half, top + 5, cx, top);
  cairo_close_path(cr);
  SoftFill(cr, c, 0.16 * tier.body);
  NeonLine(cr, c, 2.2, tier);
  const int arms = tough ? 5 : 3;
  const double span = tough ? 22 : 14;
  for (int i = 0; i < arms; i++) {
    const double x = cx - span / 2 + span * i / (arms - 1);
    cairo_move_to(cr, x, foot + 1);
    cairo_curve_to(cr, x - 2, foot + 4, x + 2, foot + 5, x, h - 2.5);
  }
  NeonLine(cr, c, 2.0, tier);
  if (tough) {
    cairo_move_to(cr, cx - 7, top + 8);
    cairo_line_to(cr, cx, top + 3.5);
    cairo_line_to(cr, cx + 7, top + 8);
    NeonLine(cr, c, 2.0, tier);
    // A white-hot core under the crest.
    Node(cr, cx, top + 10.5, 3, c);
    SetColour(cr, Whiter(c, 0.95), 1);
    cairo_arc(cr, cx, top + 10.5, 1.6, 0, kTau);
    cairo_fill(cr);
  }
  // The eyes, one on the particle patch.
  const double eyes[2] = {w - kPatchX, kPatchX};
  for (double x : eyes) {
    Node(cr, x, kPatchY, 3.2, c);
    Spark(cr, x, kPatchY, c);
  }
}

// The player's own colours, used by nothing else: a white hull, a gold
// outline, gold shots and trail.
const Rgb kShipColour = {1.0, 0.78, 0.22};
static const Rgb kShipHull = {1.0, 0.98, 0.90};

// A jet fighter, nose up: a narrow fuselage, swept wings with square tips,
// tail planes. A solid body, unlike every alien's hollow outline, and no
// notch at the tail like the swoopers' arrowheads.
static void ShipOutline(cairo_t *cr, double w, double h) {
  const double cx = w / 2;
  static const double kRight[][2] = {
      {0, 1.5}, {4, 8}, {4, 12}, {15, 21}, {15, 26}, {4, 23}, {7.5, 29}, {7.5, 31},
  };
  const int n = sizeof kRight / sizeof kRight[0];
  // Down the right side and back up the left, mirrored.
  for (int i = 0; i < n; i++) {
    const double x = cx + kRight[i][0] * (w - 4) / 30, y = kRight[i][1] * h / 33;
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  for (int i = n - 1; i > 0; i--)
    cairo_line_to(cr, cx - kRight[i][0] * (w - 4) / 30, kRight[i][1] * h / 33);
  cairo_close_path(cr);
}

void PaintShipShape(cairo_t *cr, double w, double h, double coreWidth, double haloWidth) {
  const double cx = w / 2;
  ShipOutline(cr, w, h);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, haloWidth);
  SetColour(cr, kShipColour, 0.35);
  cairo_stroke_preserve(cr);
  SetColour(cr, kShipHull, 1);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, coreWidth);
  SetColour(cr, kShipColour, 1);
  cairo_stroke(cr);
  // The canopy, and the engines glowing at the tail.
  cairo_move_to(cr, cx, 7);
  cairo_line_to(cr, cx + 2, 11);
  cairo_line_to(cr, cx + 2, 16);
  cairo_line_to(cr, cx - 2, 16);
  cairo_line_to(cr, cx - 2, 11);
  cairo_close_path(cr);
  SetColour(cr, {0.50, 0.26, 0.02}, 1);
  cairo_fill(cr);
}

static void PaintShip(cairo_t *cr, double w, double h, int) { PaintShipShape(cr, w, h, 2.0, 4.5); }

static void PaintTrailPuff(cairo_t *cr, double w, double h, int) {
  cairo_pattern_t *p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
  cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.95, 0.75, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.5, kShipColour.r, kShipColour.g, kShipColour.b, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.6, 0.1, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// A white-hot bolt with gold edges, filling its 5 by 8 cell.
static void PaintHeroShot(cairo_t *cr, double w, double h, int) {
  cairo_move_to(cr, w / 2, 0);
  cairo_line_to(cr, w, 2);
  cairo_line_to(cr, w, h);
  cairo_line_to(cr, 0, h);
  cairo_line_to(cr, 0, 2);
  cairo_close_path(cr);
  SetColour(cr, kShipColour, 1);
  cairo_fill(cr);
  cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 1, 0.85, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.5, 0.4);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 1, 1, w - 2, h - 1);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

struct ShellLook {
  Rgb colour;
  const char *letter;
};

static const ShellLook kShellLooks[4] = {
    {{1.0, 0.35, 0.25}, "P"},
    {{0.25, 0.85, 1.0}, "S"},
    {{0.35, 1.0, 0.45}, "+"},
    {{0.75, 0.4, 1.0}, "B"},
};

static void PaintShell(cairo_t *cr, double w, double h, int kind) {
  const ShellLook &look = kShellLooks[kind];
  // A hexagonal capsule.
  cairo_move_to(cr, 5, 1.5);
  cairo_line_to(cr, w - 5, 1.5);
  cairo_line_to(cr, w - 1.5, h / 2);
  cairo_line_to(cr, w - 5, h - 1.5);
  cairo_line_to(cr, 5, h - 1.5);
  cairo_line_to(cr, 1.5, h / 2);
  cairo_close_path(cr);
  SoftFill(cr, {0.02, 0.03, 0.08}, 0.85);
  cairo_set_line_width(cr, 1.5);
  SetColour(cr, look.colour, 1);
  cairo_stroke(cr);
  TextPathCentred(cr, look.letter, 5, 5, w - 10, h - 10);
  SetColour(cr, Whiter(look.colour, 0.6), 1);
  cairo_fill(cr);
}

// Every alien shot is one hostile red, a white-hot core filling most of its
// 12 by 12 cell: far larger and redder than the backdrop's stars. The three
// looks differ only in their rim.
static const Rgb kHostileColour = {1.0, 0.12, 0.35};

static void PaintAlienShot(cairo_t *cr, double w, double h, int look) {
  const double cx = w / 2, cy = h / 2;
  const Rgb c = kHostileColour;
  cairo_pattern_t *halo = cairo_pattern_create_radial(cx, cy, 2, cx, cy, 6);
  cairo_pattern_add_color_stop_rgba(halo, 0, c.r, c.g, c.b, 1);
  cairo_pattern_add_color_stop_rgba(halo, 0.6, c.r, c.g, c.b, 0.85);
  cairo_pattern_add_color_stop_rgba(halo, 1, c.r, c.g, c.b, 0.15);
  cairo_set_source(cr, halo);
  if (look == 2)
    Star(cr, cx, cy, 6.5, 4.4, 4, kTau / 8);
  else
    cairo_arc(cr, cx, cy, look == 0 ? 5.5 : 6, 0, kTau);
  cairo_fill(cr);
  cairo_pattern_destroy(halo);
  if (look == 1) {
    cairo_arc(cr, cx, cy, 4.6, 0, kTau);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, {0.25, 0.0, 0.02}, 0.9);
    cairo_stroke(cr);
  }
  SetColour(cr, Whiter(c, 0.85), 1);
  cairo_arc(cr, cx, cy, 2.8, 0, kTau);
  cairo_fill(cr);
}

// The HUD is drawn at half to six tenths opacity: white letters in the
// display face, with a cyan glow and a dark rim so they stand out from both
// the dim and the lit backdrop.
static const Rgb kHudColour = {0.80, 0.96, 1.0};

static void HudText(cairo_t *cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 3.5);
  SetColour(cr, {0.0, 0.02, 0.06}, 0.9);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 1.4);
  SetColour(cr, kHudColour, 1);
  cairo_stroke_preserve(cr);
  SetColour(cr, {1, 1, 1}, 1);
  cairo_fill(cr);
}

// A digit at the large size, narrowed further only where its cell is too
// narrow (the 1).
static void PaintHudDigit(cairo_t *cr, double w, double, int digit) {
  const char text[2] = {(char)('0' + digit), 0};
  const double room = w - 3, ink = DisplayTextWidth(cr, text, kCapLarge);
  cairo_save(cr);
  if (ink > room) {
    cairo_translate(cr, w / 2, 0);
    cairo_scale(cr, room / ink, 1);
    cairo_translate(cr, -w / 2, 0);
  }
  DisplayTextPath(cr, text, 0, 2, w, kCapLarge);
  cairo_restore(cr);
  HudText(cr);
}

static void PaintHudLabel(cairo_t *cr, double w, double h, int which) {
  DisplayTextPath(cr, which == 0 ? "LIVES" : "WAVE", 0, std::floor((h - kCapSmall) / 2), w,
                  kCapSmall);
  HudText(cr);
}

// The life icons are drawn 6 pixels apart: each is the ship in five
// columns, pixel for pixel, its white hull down the middle in a gold
// outline, with a dark rim that keeps a column between neighbours.
static const char *const kLifeShip[] = {
    "..g..", "..w..", ".gwg.", ".gwg.", "ggwgg", "gwwwg", "g.w.g", "..w..", ".gwg.", ".g.g.",
};

static void PaintLifeIcon(cairo_t *cr, double w, double h, int) {
  const int rows = sizeof kLifeShip / sizeof kLifeShip[0], cols = 5;
  const int left = (int)(w - cols) / 2, top = (int)(h - rows) / 2;
  auto at = [&](int col, int row) {
    return col >= 0 && col < cols && row >= 0 && row < rows ? kLifeShip[row][col] : '.';
  };
  for (int row = -1; row <= rows; row++)
    for (int col = -1; col <= cols; col++) {
      bool near = false;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) near = near || at(col + dx, row + dy) != '.';
      if (near && at(col, row) == '.') cairo_rectangle(cr, left + col, top + row, 1, 1);
    }
  SetColour(cr, {0.04, 0.02, 0.0}, 0.85);
  cairo_fill(cr);
  for (char look : {'g', 'w'}) {
    for (int row = 0; row < rows; row++)
      for (int col = 0; col < cols; col++)
        if (at(col, row) == look) cairo_rectangle(cr, left + col, top + row, 1, 1);
    SetColour(cr, look == 'g' ? kShipColour : kShipHull, 1);
    cairo_fill(cr);
  }
}

static void PaintTimerFrame(cairo_t *cr, double w, double h, int) {
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_set_line_width(cr, 1);
  SetColour(cr, kHudColour, 0.9);
  cairo_stroke(cr);
}

static void PaintTimerFill(cairo_t *cr, double w, double h, int) {
  cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.3, 0.6);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.3, 0.9, 1.0);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_rectangle(cr, 0, 0, w, 1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_fill(cr);
}

// Score popups: crisp pixel digits 4 wide (the 1 two) and 9 high, drawn
// from 7-row patterns with the middle rows of each half doubled, bright,
// each pixel ringed in near black so the number reads over chips and glows.
static const unsigned char kPopupGlyphs[10][7] = {
    {0x6, 0x9, 0x9, 0x9, 0x9, 0x9, 0x6}, {0x1, 0x3, 0x1, 0x1, 0x1, 0x1, 0x1},
    {0x6, 0x9, 0x1, 0x2, 0x4, 0x8, 0xF}, {0xE, 0x1, 0x1, 0x6, 0x1, 0x1, 0xE},
    {0x9, 0x9, 0x9, 0xF, 0x1, 0x1, 0x1}, {0xF, 0x8, 0x8, 0xE, 0x1, 0x1, 0xE},
    {0x6, 0x8, 0x8, 0xE, 0x9, 0x9, 0x6}, {0xF, 0x1, 0x1, 0x2, 0x2, 0x4, 0x4},
    {0x6, 0x9, 0x9, 0x6, 0x9, 0x9, 0x6}, {0x6, 0x9, 0x9, 0x7, 0x1, 0x1, 0x6},
};
static const int kPopupRowOfPattern[9] = {0, 1, 1, 2, 3, 4, 5, 5, 6};

static void PaintPopupDigit(cairo_t *cr, double w, double h, int digit) {
  const int cols = digit == 1 ? 2 : 4, rows = 9;
  const int left = (int)std::floor((w - cols) / 2), top = (int)std::floor((h - rows) / 2);
  auto lit = [&](int col, int row) {
    return col >= 0 && col < cols && row >= 0 && row < rows &&
           (kPopupGlyphs[digit][kPopupRowOfPattern[row]] >> (cols - 1 - col) & 1);
  };
  for (int pass = 0; pass < 2; pass++) {
    for (int row = -1; row <= rows; row++)
      for (int col = -1; col <= cols; col++) {
        bool on = lit(col, row), near = false;
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++) near = near || lit(col + dx, row + dy);
        if (pass == 0 ? near && !on : on) cairo_rectangle(cr, left + col, top + row, 1, 1);
      }
    if (pass == 0)
      SetColour(cr, {0.04, 0.02, 0.0}, 1);
    else
      SetColour(cr, {1.0, 0.98, 0.78}, 1);
    cairo_fill(cr);
  }
}

// The smallest signs (the pause sign, the shell labels: 7 to 9 rows) in the
// HUD's look: bold capitals five rows high with stems two pixels wide and
// bars of one row, white, each lit pixel edged in the HUD's cyan and the
// edge ringed in its dark rim where the rectangle has the room. Drawn pixel
// for pixel: the shell labels swell to nine times their size unsmoothed.
struct SignGlyph {
  char c;
  const char *rows[5];  // '#' lit; every row of a glyph is its width
};

static const SignGlyph kSignGlyphs[] = {
    {'A', {".###.", "##.##", "#####", "##.##", "##.##"}},
    {'D', {"####.", "##.##", "##.##", "##.##", "####."}},
    {'E', {"####", "##..", "###.", "##..", "####"}},
    {'F', {"####", "##..", "###.", "##..", "##.."}},
    {'I', {"##", "##", "##", "##", "##"}},
    {'L', {"##..", "##..", "##..", "##..", "####"}},
    {'O', {".###.", "##.##", "##.##", "##.##", ".###."}},
    {'P', {"####.", "##.##", "####.", "##...", "##..."}},
    {'R', {"####.", "##.##", "####.", "##.##", "##.##"}},
    {'S', {".####", "##...", ".###.", "...##", "####."}},
    {'U', {"##.##", "##.##", "##.##", "##.##", ".###."}},
    {'W', {"##....##", "##.##.##", "##.##.##", "########", ".##..##."}},
    {'+', {"..##..", "..##..", "######", "..##..", "..##.."}},
};
static const int kSignRows = 5, kSignGap = 2;
static const Rgb kSignEdge = {0.14, 0.44, 0.60};
static const Rgb kSignRim = {0.0, 0.02, 0.06};

static const SignGlyph *FindSignGlyph(char c) {
  for (const SignGlyph &g : kSignGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

static int SignGlyphWidth(const SignGlyph *g) { return g ? (int)std::strlen(g->rows[0]) : 3; }

static int SignTextWidth(const char *text) {
  int width = 0;
  for (const char *p = text; *p; p++)
    width += SignGlyphWidth(FindSignGlyph(*p)) + (p[1] ? kSignGap : 0);
  return width;
}

// The sign centred in its w by h pixels.
static void SignText(cairo_t *cr, const char *text, int w, int h) {
  const int cells = w * h;
  std::vector<unsigned char> lit((size_t)cells, 0);
  int pen = (w - SignTextWidth(text)) / 2;
  const int top = (h - kSignRows) / 2;
  for (const char *p = text; *p; p++) {
    const SignGlyph *g = FindSignGlyph(*p);
    const int width = SignGlyphWidth(g);
    for (int row = 0; g && row < kSignRows; row++)
      for (int col = 0; col < width; col++)
        if (g->rows[row][col] == '#') lit[(size_t)(top + row) * w + pen + col] = 1;
    pen += width + kSignGap;
  }
  auto litAt = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && lit[(size_t)y * w + x];
  };
  // 1: the edge, beside a lit pixel; 2: the rim, a step further out or diagonal.
  auto ring = [&](int x, int y) {
    if (litAt(x - 1, y) || litAt(x + 1, y) || litAt(x, y - 1) || litAt(x, y + 1)) return 1;
    for (int dy = -2; dy <= 2; dy++)
      for (int dx = -2; dx <= 2; dx++)
        if (std::abs(dx) + std::abs(dy) <= 2 && litAt(x + dx, y + dy)) return 2;
    return 0;
  };
  for (int layer = 2; layer >= 0; layer--) {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (layer == 0 ? litAt(x, y) : !litAt(x, y) && ring(x, y) == layer)
          cairo_rectangle(cr, x, y, 1, 1);
    if (layer == 2) SetColour(cr, kSignRim, 0.9);
    if (layer == 1) SetColour(cr, kSignEdge, 1);
    if (layer == 0) SetColour(cr, {1, 1, 1}, 1);
    cairo_fill(cr);
  }
}

static const char *const kPopupTexts[3] = {"POWER", "SPEED", "+LIFE"};

static void PaintPopupLabel(cairo_t *cr, double w, double h, int which) {
  SignText(cr, kPopupTexts[which], (int)w, (int)h);
}

static void PaintBombRing(cairo_t *cr, double w, double h, int) {
  cairo_arc(cr, w / 2, h / 2, 5.5, 0, kTau);
  GlowStroke(cr, kShellLooks[3].colour, 1.2, 3.5);
  cairo_new_path(cr);
}

static void PaintPauseSign(cairo_t *cr, double w, double h, int) {
  SignText(cr, "PAUSE", (int)w, (int)h);
}

static void PaintGameOver(cairo_t *cr, double w, double h, int) {
  // The display face at twice the small size, the largest of the two that
  // leaves room for the glow in the sign's rectangle.
  DisplayTextPath(cr, "GAME OVER", 0, std::floor((h - 2 * kCapSmall) / 2), w, 2 * kCapSmall);
  SoftFill(cr, {1.0, 0.25, 0.45}, 0.45);
  GlowStroke(cr, {1.0, 0.25, 0.45}, 1.1, 5);
  cairo_new_path(cr);
}

static const ElementArt kSpriteArt[] = {
    {(AtlasId)(kAlien0 + 0), PaintChaser, 0},
    {(AtlasId)(kAlien0 + 1), PaintDrifter, 1},
    {(AtlasId)(kAlien0 + 2), PaintDasher, 2},
    {(AtlasId)(kAlien0 + 3), PaintHopper, 3},
    {(AtlasId)(kAlien0 + 4), PaintHopper, 4},
    {(AtlasId)(kAlien0 + 5), PaintHopper, 5},
    {(AtlasId)(kAlien0 + 6), PaintSwooper, 6},
    {(AtlasId)(kAlien0 + 7), PaintSwooper, 7},
    {(AtlasId)(kAlien0 + 8), PaintSwooper, 8},
    {(AtlasId)(kAlien0 + 9), PaintWanderer, 9},  // also kind 10's sprite
    {(AtlasId)(kAlien0 + 11), PaintWanderer, 11},
    {kShip, PaintShip, 0},
    {kTrailPuff, PaintTrailPuff, 0},
    {kHeroShot, PaintHeroShot, 0},
    {kShellPower, PaintShell, 0},
    {kShellSpeed, PaintShell, 1},
    {kShellLife, PaintShell, 2},
    {kShellBomb, PaintShell, 3},
    {(AtlasId)(kAlienShot0 + 0), PaintAlienShot, 0},
    {(AtlasId)(kAlienShot0 + 1), PaintAlienShot, 1},
    {(AtlasId)(kAlienShot0 + 2), PaintAlienShot, 2},
    {(AtlasId)(kHudDigit0 + 0), PaintHudDigit, 0},
    {(AtlasId)(kHudDigit0 + 1), PaintHudDigit, 1},
    {(AtlasId)(kHudDigit0 + 2), PaintHudDigit, 2},
    {(AtlasId)(kHudDigit0 + 3), PaintHudDigit, 3},
    {(AtlasId)(kHudDigit0 + 4), PaintHudDigit, 4},
    {(AtlasId)(kHudDigit0 + 5), PaintHudDigit, 5},
    {(AtlasId)(kHudDigit0 + 6), PaintHudDigit, 6},
    {(AtlasId)(kHudDigit0 + 7), PaintHudDigit, 7},
    {(AtlasId)(kHudDigit0 + 8), PaintHudDigit, 8},
    {(AtlasId)(kHudDigit0 + 9), PaintHudDigit, 9},
    {kLivesLabel, PaintHudLabel, 0},
    {kLifeIcon, PaintLifeIcon, 0},
    {kWaveLabel, PaintHudLabel, 1},
    {kTimerFrame, PaintTimerFrame, 0},
    {kTimerFill, PaintTimerFill, 0},
    {(AtlasId)(kPopupDigit0 + 0), PaintPopupDigit, 0},
    {(AtlasId)(kPopupDigit0 + 1), PaintPopupDigit, 1},
    {(AtlasId)(kPopupDigit0 + 2), PaintPopupDigit, 2},
    {(AtlasId)(kPopupDigit0 + 3), PaintPopupDigit, 3},
    {(AtlasId)(kPopupDigit0 + 4), PaintPopupDigit, 4},
    {(AtlasId)(kPopupDigit0 + 5), PaintPopupDigit, 5},
    {(AtlasId)(kPopupDigit0 + 6), PaintPopupDigit, 6},
    {(AtlasId)(kPopupDigit0 + 7), PaintPopupDigit, 7},
    {(AtlasId)(kPopupDigit0 + 8), PaintPopupDigit, 8},
    {(AtlasId)(kPopupDigit0 + 9), PaintPopupDigit, 9},
    {kPopupPower, PaintPopupLabel, 0},
    {kPopupSpeed, PaintPopupLabel, 1},
    {kPopupLife, PaintPopupLabel, 2},
    {kBombRing, PaintBombRing, 0},
    {kPauseSign, PaintPauseSign, 0},
    {kGameOverSign, PaintGameOver, 0},
};

void PaintSpritesPicture(cairo_surface_t *surface) {
  PaintElements(surface, kSpriteArt, sizeof kSpriteArt / sizeof kSpriteArt[0]);
}
