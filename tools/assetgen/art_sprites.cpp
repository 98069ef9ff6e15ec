// sprites.tga: the aliens, the ship and its shots and trail, the bonus
// shells, the alien shots, the HUD, the popups and the two signs. Aliens,
// their shots, the trail and the particles cut from the aliens are drawn
// additively by the game, so they are made of light on nothing.
#include "art.h"

#include <cmath>

static const double kTau = 6.283185307179586;

// One colour per alien family, a shade per kind.
static const Rgb kKindColours[12] = {
    {1.00, 0.32, 0.18},                                          // 0 chaser
    {0.30, 1.00, 0.42},                                          // 1 drifter
    {0.48, 0.42, 1.00},                                          // 2 dasher
    {1.00, 0.84, 0.22}, {1.00, 0.72, 0.16}, {1.00, 0.60, 0.10},  // hoppers
    {0.20, 0.92, 1.00}, {0.22, 0.76, 1.00}, {0.30, 0.62, 1.00},  // swoopers
    {1.00, 0.36, 0.78}, {1.00, 0.36, 0.78}, {1.00, 0.28, 0.55},  // wanderers
};

// The particles of an explosion are cut 20 pixels in from the sprite's
// top-left corner; every alien has a solid node covering that spot.
static const double kPatchX = 21.5, kPatchY = 21.5;

static void Node(cairo_t *cr, double x, double y, double r, Rgb c) { GlowDot(cr, x, y, r, c); }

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

// Four nodes placed symmetrically, the first on the particle patch.
static void CornerNodes(cairo_t *cr, double w, double h, double r, Rgb c) {
  Node(cr, kPatchX, kPatchY, r, c);
  Node(cr, w - kPatchX, kPatchY, r, c);
  Node(cr, kPatchX, h - kPatchY, r, c);
  Node(cr, w - kPatchX, h - kPatchY, r, c);
}

// Kind 0: a spiked star with a spinning core.
static void PaintChaser(cairo_t *cr, double w, double h, int kind) {
  const Rgb c = kKindColours[kind];
  const double cx = w / 2, cy = h / 2;
  Star(cr, cx, cy, 33, 17, 8, -kTau / 4);
  SoftFill(cr, c, 0.16);
  GlowStroke(cr, c, 1.2, 6);
  cairo_new_path(cr);
  RegularPolygon(cr, cx, cy, 11, 8, kTau / 16);
  SoftFill(cr, c, 0.3);
  GlowStroke(cr, c, 1.0, 4);
  cairo_new_path(cr);
  CornerNodes(cr, w, h, 3.0, c);
  Node(cr, cx, cy, 4, c);
}

// Kind 1: a ringed orb.
static void PaintDrifter(cairo_t *cr, double w, double h, int kind) {
  const Rgb c = kKindColours[kind];
  const double cx = w / 2, cy = h / 2;
  cairo_arc(cr, cx, cy, 32, 0, kTau);
  SoftFill(cr, c, 0.10);
  GlowStroke(cr, c, 1.1, 6);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 20, 0, kTau);
  GlowStroke(cr, c, 0.9, 4);
  cairo_new_path(cr);
  for (int i = 0; i < 4; i++) {
    const double a = kTau / 8 + kTau * i / 4;
    cairo_move_to(cr, cx + 8 * std::cos(a), cy + 8 * std::sin(a));
    cairo_line_to(cr, cx + 31 * std::cos(a), cy + 31 * std::sin(a));
  }
  GlowStroke(cr, c, 0.8, 3);
  cairo_new_path(cr);
  CornerNodes(cr, w, h, 3.2, c);
  Node(cr, cx, cy, 6, c);
}

// Kind 2: a four-bladed pinwheel.
static void PaintDasher(cairo_t *cr, double w, double h, int kind) {
  const Rgb c = kKindColours[kind];
  const double cx = w / 2, cy = h / 2;
  for (int i = 0; i < 4; i++) {
    const double a = kTau / 8 + kTau * i / 4;
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(a + 0.9), sb = std::sin(a + 0.9);
    cairo_move_to(cr, cx + 6 * ca, cy + 6 * sa);
    cairo_line_to(cr, cx + 34 * ca, cy + 34 * sa);
    cairo_line_to(cr, cx + 20 * cb, cy + 20 * sb);
    cairo_close_path(cr);
  }
  SoftFill(cr, c, 0.22);
  GlowStroke(cr, c, 1.1, 5);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 9, 0, kTau);
  GlowStroke(cr, c, 1.0, 4);
  cairo_new_path(cr);
  CornerNodes(cr, w, h, 3.0, c);
  Node(cr, cx, cy, 4, c);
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

// Kinds 3 to 5: a rounded triangle, more armoured with each kind.
static void PaintHopper(cairo_t *cr, double w, double h, int kind) {
  const Rgb c = kKindColours[kind];
  const int level = kind - 3;
  const double cx = w / 2, cy = h / 2 + 1;
  RoundedTriangle(cr, cx, cy, 20, 3.5, -kTau / 4);
  SoftFill(cr, c, 0.16);
  GlowStroke(cr, c, 1.1, 5);
  cairo_new_path(cr);
  if (level >= 1) {
    RoundedTriangle(cr, cx, cy, 11, 2, kTau / 4);
    GlowStroke(cr, c, 0.8, 3);
    cairo_new_path(cr);
  }
  if (level >= 2) {
    for (int i = 0; i < 3; i++) {
      const double a = kTau / 4 + kTau * i / 3;
      // Out from the middle of each side.
      cairo_move_to(cr, cx + 11 * std::cos(a), cy + 11 * std::sin(a));
      cairo_line_to(cr, cx + 18 * std::cos(a), cy + 18 * std::sin(a));
    }
    GlowStroke(cr, c, 0.9, 3.5);
    cairo_new_path(cr);
    for (int i = 0; i < 3; i++) {
      const double a = kTau / 4 + kTau * i / 3;
      Node(cr, cx + 19 * std::cos(a), cy + 19 * std::sin(a), 1.6, c);
    }
  }
  Node(cr, cx, cy - 1, 5.5, c);
}

// Kinds 6 to 8: an arrowhead flying nose up.
static void PaintSwooper(cairo_t *cr, double w, double h, int kind) {
  const Rgb c = kKindColours[kind];
  const int level = kind - 6;
  const double cx = w / 2;
  cairo_move_to(cr, cx, 3);
  cairo_line_to(cr, w - 4, h - 8);
  cairo_line_to(cr, cx, h - 16);
  cairo_line_to(cr, 4, h - 8);
  cairo_close_path(cr);
  SoftFill(cr, c, 0.16);
  GlowStroke(cr, c, 1.1, 5);
  cairo_new_path(cr);
  if (level >= 1) {
    cairo_move_to(cr, cx, 10);
    cairo_line_to(cr, cx, h - 18);
    cairo_move_to(cr, 10, h - 11);
    cairo_line_to(cr, cx - 7, h - 19);
    cairo_move_to(cr, w - 10, h - 11);
    cairo_line_to(cr, cx + 7, h - 19);
    GlowStroke(cr, c, 0.8, 3);
    cairo_new_path(cr);
  }
  if (level >= 2) {
    Node(cr, 9, h - 9, 2, c);
    Node(cr, w - 9, h - 9, 2, c);
  }
  Node(cr, 23, 23, 5.5, c);
}

// Kinds 9 to 11: a squid with two eyes, head up.
static void PaintWanderer(cairo_t *cr, double w, double h, int kind) {
  const Rgb c = kKindColours[kind];
  const double cx = w / 2;
  cairo_move_to(cr, cx, 2);
  cairo_curve_to(cr, w - 3, 8, w - 2, 20, w - 5, 25);
  cairo_line_to(cr, 5, 25);
  cairo_curve_to(cr, 2, 20, 3, 8, cx, 2);
  cairo_close_path(cr);
  SoftFill(cr, c, 0.16);
  GlowStroke(cr, c, 1.0, 4.5);
  cairo_new_path(cr);
  for (int i = 0; i < 4; i++) {
    const double x = 7 + i * 6.4;
    cairo_move_to(cr, x, 26);
    cairo_curve_to(cr, x - 2, 29, x + 2, 30, x, h - 2);
  }
  GlowStroke(cr, c, 0.8, 3);
  cairo_new_path(cr);
  if (kind == 11) {
    cairo_move_to(cr, cx - 6, 9);
    cairo_line_to(cr, cx, 5);
    cairo_line_to(cr, cx + 6, 9);
    GlowStroke(cr, c, 0.8, 3);
    cairo_new_path(cr);
  }
  Node(cr, w - kPatchX, kPatchY, 3, c);
  Node(cr, kPatchX, kPatchY, 3, c);
}

const Rgb kShipColour = {0.35, 0.95, 1.0};

void PaintShipShape(cairo_t *cr, double w, double h, double coreWidth, double haloWidth) {
  const double cx = w / 2;
  cairo_move_to(cr, cx, 2.5);
  cairo_line_to(cr, w - 3, h - 4);
  cairo_line_to(cr, cx, h - 10);
  cairo_line_to(cr, 3, h - 4);
  cairo_close_path(cr);
  SoftFill(cr, {0.05, 0.25, 0.35}, 0.85);
  GlowStroke(cr, kShipColour, coreWidth, haloWidth);
  cairo_new_path(cr);
  cairo_move_to(cr, cx, 9);
  cairo_line_to(cr, cx + 4, 17);
  cairo_line_to(cr, cx - 4, 17);
  cairo_close_path(cr);
  SetColour(cr, {0.95, 1.0, 1.0}, 1);
  cairo_fill(cr);
}

static void PaintShip(cairo_t *cr, double w, double h, int) { PaintShipShape(cr, w, h, 1.2, 4.5); }

static void PaintTrailPuff(cairo_t *cr, double w, double h, int) {
  cairo_pattern_t *p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
  cairo_pattern_add_color_stop_rgba(p, 0, 1.0, 0.9, 0.6, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 1.0, 0.5, 0.2, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, 1.0, 0.3, 0.1, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

static void PaintHeroShot(cairo_t *cr, double w, double h, int) {
  cairo_pattern_t *p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 0.5, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.6, 1, 0.3);
  cairo_set_source(cr, p);
  cairo_move_to(cr, w / 2, 0);
  cairo_line_to(cr, w, 2.5);
  cairo_line_to(cr, w - 1, h);
  cairo_line_to(cr, 1, h);
  cairo_line_to(cr, 0, 2.5);
  cairo_close_path(cr);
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

static void PaintAlienShot(cairo_t *cr, double w, double h, int look) {
  const double cx = w / 2, cy = h / 2;
  static const Rgb colours[3] = {{1.0, 0.55, 0.15}, {0.45, 1.0, 0.35}, {1.0, 0.35, 0.85}};
  const Rgb c = colours[look];
  if (look == 0) {
    GlowDot(cr, cx, cy, 2.4, c);
  } else if (look == 1) {
    cairo_arc(cr, cx, cy, 3.6, 0, kTau);
    GlowStroke(cr, c, 1.0, 3);
    cairo_new_path(cr);
    GlowDot(cr, cx, cy, 1.2, c);
  } else {
    Star(cr, cx, cy, 5.5, 1.6, 4, 0);
    SoftFill(cr, Whiter(c, 0.3), 1);
    cairo_new_path(cr);
    GlowDot(cr, cx, cy, 1.5, c);
  }
}

static const Rgb kHudColour = {0.72, 0.93, 1.0};

static void PaintHudDigit(cairo_t *cr, double w, double h, int digit) {
  const char text[2] = {(char)('0' + digit), 0};
  TextPathFill(cr, text, 0.5, 1, w - 1, h - 2);
  SetColour(cr, kHudColour, 1);
  cairo_fill(cr);
}

static void PaintHudLabel(cairo_t *cr, double w, double h, int which) {
  TextPathCentred(cr, which == 0 ? "LIVES" : "WAVE", 2, 3, w - 4, h - 6);
  SetColour(cr, kHudColour, 1);
  cairo_fill(cr);
}

static void PaintLifeIcon(cairo_t *cr, double, double h, int) {
  // The icons are drawn 6 pixels apart: each keeps to the middle 6 columns,
  // a small ship pointing up.
  const double cy = h / 2;
  cairo_move_to(cr, 6, cy - 6);
  cairo_line_to(cr, 8.8, cy + 5);
  cairo_line_to(cr, 6, cy + 3);
  cairo_line_to(cr, 3.2, cy + 5);
  cairo_close_path(cr);
  SetColour(cr, kShipColour, 1);
  cairo_fill(cr);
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

static void PaintPopupDigit(cairo_t *cr, double w, double h, int digit) {
  const char text[2] = {(char)('0' + digit), 0};
  TextPathFill(cr, text, 0.5, 1, w - 1, h - 2);
  SetColour(cr, {1.0, 0.95, 0.6}, 1);
  cairo_fill(cr);
}

static const char *const kPopupTexts[3] = {"POWER", "SPEED", "+LIFE"};

static void PaintPopupLabel(cairo_t *cr, double w, double h, int which) {
  SetColour(cr, Whiter(kShellLooks[which].colour, 0.5), 1);
  const char *text = kPopupTexts[which];
  PixelText(cr, text, std::floor((w - PixelTextWidth(text)) / 2), std::floor((h - 7) / 2), 1);
}

static void PaintBombRing(cairo_t *cr, double w, double h, int) {
  cairo_arc(cr, w / 2, h / 2, 5.5, 0, kTau);
  GlowStroke(cr, kShellLooks[3].colour, 1.2, 3.5);
  cairo_new_path(cr);
}

static void PaintPauseSign(cairo_t *cr, double w, double, int) {
  SetColour(cr, {1, 1, 1}, 1);
  PixelText(cr, "PAUSE", std::floor((w - PixelTextWidth("PAUSE")) / 2), 0, 1);
}

static void PaintGameOver(cairo_t *cr, double w, double h, int) {
  TextPathCentred(cr, "GAME OVER", 6, 6, w - 12, h - 12);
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
