// menu.tga: the title screen's background, title, items, the options panel's
// labels and cursor, the high-score digits and the footer.
#include "art.h"
#include "prng.h"

#include <cmath>

static const Rgb kCyan = {0.25, 0.85, 1.0};
static const Rgb kPink = {1.0, 0.3, 0.75};
static const Rgb kViolet = {0.6, 0.35, 1.0};

static void PaintBackground(cairo_t *cr, double w, double h, int) {
  // Deep night sky toward a violet horizon.
  const double horizon = 292;
  cairo_pattern_t *sky = cairo_pattern_create_linear(0, 0, 0, horizon);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.010, 0.012, 0.045);
  cairo_pattern_add_color_stop_rgb(sky, 0.7, 0.035, 0.020, 0.090);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.120, 0.040, 0.160);
  cairo_set_source(cr, sky);
  cairo_rectangle(cr, 0, 0, w, horizon);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);

  cairo_pattern_t *floor = cairo_pattern_create_linear(0, horizon, 0, h);
  cairo_pattern_add_color_stop_rgb(floor, 0, 0.070, 0.020, 0.110);
  cairo_pattern_add_color_stop_rgb(floor, 1, 0.008, 0.010, 0.040);
  cairo_set_source(cr, floor);
  cairo_rectangle(cr, 0, horizon, w, h - horizon);
  cairo_fill(cr);
  cairo_pattern_destroy(floor);

  // Nebula glows.
  struct Cloud {
    double x, y, r;
    Rgb c;
    double a;
  };
  static const Cloud clouds[] = {
      {110, 170, 190, {0.35, 0.10, 0.55}, 0.22},
      {380, 120, 170, {0.05, 0.30, 0.50}, 0.22},
      {250, 300, 260, {0.55, 0.12, 0.45}, 0.14},
  };
  for (const Cloud &c : clouds) {
    cairo_pattern_t *p = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, c.r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.c.r, c.c.g, c.c.b, c.a);
    cairo_pattern_add_color_stop_rgba(p, 1, c.c.r, c.c.g, c.c.b, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  }

  // Stars above the horizon.
  Prng rng(0x5EED0001);
  for (int i = 0; i < 260; i++) {
    const double x = rng.Unit() * w, y = rng.Unit() * (horizon - 6);
    const double b = 0.25 + 0.75 * rng.Unit() * rng.Unit();
    const double r = rng.Unit() < 0.08 ? 1.1 : 0.6;
    cairo_set_source_rgba(cr, 0.8 + 0.2 * rng.Unit(), 0.85, 1.0, b);
    cairo_arc(cr, x, y, r, 0, 6.2832);
    cairo_fill(cr);
  }

  // Horizon glow line.
  cairo_pattern_t *glow = cairo_pattern_create_linear(0, horizon - 20, 0, horizon + 20);
  cairo_pattern_add_color_stop_rgba(glow, 0, kPink.r, kPink.g, kPink.b, 0);
  cairo_pattern_add_color_stop_rgba(glow, 0.5, kPink.r, kPink.g, kPink.b, 0.35);
  cairo_pattern_add_color_stop_rgba(glow, 1, kPink.r, kPink.g, kPink.b, 0);
  cairo_set_source(cr, glow);
  cairo_rectangle(cr, 0, horizon - 20, w, 40);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);

  // A perspective grid on the floor, faint so the items read over it.
  const double vx = w / 2;
  cairo_set_line_width(cr, 1.0);
  for (int i = -12; i <= 12; i++) {
    cairo_move_to(cr, vx + i * 8, horizon);
    cairo_line_to(cr, vx + i * 70, h);
  }
  for (int j = 1; j < 12; j++) {
    const double t = j / 12.0;
    const double y = horizon + (h - horizon) * t * t;
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  SetColour(cr, kViolet, 0.18);
  cairo_stroke(cr);
}

static void PaintTitle(cairo_t *cr, double w, double, int) {
  TextPathCentred(cr, "QUILBARA", 14, 18, w - 28, 62);
  SoftFill(cr, kPink, 0.35);
  GlowStroke(cr, kPink, 1.6, 9);
  cairo_new_path(cr);
}

static void PaintSubtitle(cairo_t *cr, double w, double, int) {
  cairo_move_to(cr, 30, 8);
  cairo_line_to(cr, w - 30, 8);
  GlowStroke(cr, kCyan, 1.2, 6);
  cairo_new_path(cr);
  TextPathCentred(cr, "NEON SWARM DEFENCE", 90, 18, w - 180, 14);
  SetColour(cr, Whiter(kCyan, 0.4), 0.95);
  cairo_fill(cr);
}

static const char *const kItemTexts[4] = {"PLAY", "OPTIONS", "HIGH SCORES", "QUIT"};

// Every item in the display face at one size, whatever its length: the
// plain ones in a soft cyan neon, the lit one in the title's pink with
// chevrons either side.
static void PaintItem(cairo_t *cr, double w, double, int arg) {
  const bool lit = arg >= 4;
  const AtlasElement &e = kAtlas[kMenuPlay + arg];
  const double top = e.ink.y1 - e.rect.y1, rows = e.ink.y2 - e.ink.y1;
  const double y = std::floor(top + (rows - kCapLarge) / 2);
  DisplayTextPath(cr, kItemTexts[arg & 3], 0, y, w, kCapLarge);
  if (lit) {
    SoftFill(cr, kPink, 0.55);
    GlowStroke(cr, kPink, 1.2, 5.5);
    cairo_new_path(cr);
    // The chevrons close in on the text.
    const double cy = y + kCapLarge / 2;
    const double gap =
        std::fmax(5, (w - DisplayTextWidth(cr, kItemTexts[arg & 3], kCapLarge)) / 2 - 14);
    cairo_move_to(cr, gap, cy - 5);
    cairo_line_to(cr, gap + 5, cy);
    cairo_line_to(cr, gap, cy + 5);
    cairo_move_to(cr, w - gap, cy - 5);
    cairo_line_to(cr, w - gap - 5, cy);
    cairo_line_to(cr, w - gap, cy + 5);
    GlowStroke(cr, kPink, 1.4, 4.5);
    cairo_new_path(cr);
  } else {
    NeonText(cr, kCyan, 3.5);
  }
}

// Stored on end: the game turns these 90 degrees clockwise, so they are drawn
// here turned 90 degrees the other way, reading from the bottom up, with the
// tops of the letters to the left. Each reads from a marker at its left end
// and has a rule along its foot.
static const char *const kPanelTexts[4] = {"SOUND EFFECTS", "MUSIC", "RESET HIGH SCORES",
                                           "RESET HIGH SCORES"};

static void PaintPanelLabel(cairo_t *cr, double, double h, int arg) {
  // Screen-space box: h wide, w tall.
  cairo_translate(cr, 0, h);
  cairo_rotate(cr, -M_PI / 2);
  const double sw = h;
  const bool lit = arg == 3;
  // The pointed-at copy is 26 rows high against 20; keep its text in the
  // same place on screen as the plain one. Every label's capitals are the
  // same height, whatever the height of its strip.
  const double inset = lit ? 3 : 0;
  const double textY = inset + 2;
  const Rgb c = lit ? kPink : kCyan;
  cairo_move_to(cr, 4, textY);
  cairo_line_to(cr, 10, textY + kCapSmall / 2);
  cairo_line_to(cr, 4, textY + kCapSmall);
  cairo_close_path(cr);
  SetColour(cr, Whiter(c, 0.3), 1);
  cairo_fill(cr);
  DisplayTextPath(cr, kPanelTexts[arg], 15, textY, 0, kCapSmall);
  NeonText(cr, c, lit ? 3 : 2);
  // Rule along the foot, from the marker to the end of the text.
  const double rule = textY + kCapSmall + 2.5;
  cairo_move_to(cr, 4, rule);
  cairo_line_to(cr, arg == 1 ? 90 : sw - 30, rule);
  cairo_set_line_width(cr, 1);
  SetColour(cr, c, lit ? 0.9 : 0.6);
  cairo_stroke(cr);
}

static void PaintCursor(cairo_t *cr, double, double, int) {
  // Tip at (6, 6): the panel draws the cursor 6 pixels up-left of the mouse.
  cairo_move_to(cr, 6, 6);
  cairo_line_to(cr, 6, 29);
  cairo_line_to(cr, 12, 23);
  cairo_line_to(cr, 17, 33);
  cairo_line_to(cr, 21, 31);
  cairo_line_to(cr, 16, 21);
  cairo_line_to(cr, 24, 21);
  cairo_close_path(cr);
  SoftFill(cr, {0.05, 0.1, 0.2}, 0.9);
  GlowStroke(cr, kCyan, 1.2, 5);
  cairo_new_path(cr);
}

// The table's rows are 15 pixels apart and its glyphs 18 high: the ink of
// each digit keeps to 13 rows, so the rows never touch.
static void PaintDigit(cairo_t *cr, double w, double, int arg) {
  const double top = 3;
  if (arg == 10) {  // the dot of the leader, on the digits' baseline
    cairo_rectangle(cr, 1, top + kCapSmall - 3, 3, 3);
    SetColour(cr, {0.75, 0.85, 1.0}, 0.9);
    cairo_fill(cr);
    return;
  }
  const char text[2] = {(char)('0' + arg), 0};
  DisplayTextPath(cr, text, 0, top, w, kCapSmall);
  NeonText(cr, kCyan, 2);
}

static void PaintFooter(cairo_t *cr, double w, double h, int) {
  TextPathCentred(cr, "ARROWS MOVE  -  SPACE FIRES  -  P PAUSE  -  ESC LEAVES", 2, 2, w - 4, h - 4);
  SetColour(cr, {0.8, 0.9, 1.0}, 1);
  cairo_fill(cr);
}

static const ElementArt kMenuArt[] = {
    {kMenuBackground, PaintBackground, 0},
    {kMenuTitle, PaintTitle, 0},
    {kMenuSubtitle, PaintSubtitle, 0},
    {kMenuPlay, PaintItem, 0},
    {kMenuOptions, PaintItem, 1},
    {kMenuHighScores, PaintItem, 2},
    {kMenuQuit, PaintItem, 3},
    {kMenuPlayLit, PaintItem, 4},
    {kMenuOptionsLit, PaintItem, 5},
    {kMenuHighScoresLit, PaintItem, 6},
    {kMenuQuitLit, PaintItem, 7},
    {kMenuSoundLabel, PaintPanelLabel, 0},
    {kMenuMusicLabel, PaintPanelLabel, 1},
    {kMenuResetLabel, PaintPanelLabel, 2},
    {kMenuResetLabelLit, PaintPanelLabel, 3},
    {kMenuCursor, PaintCursor, 0},
    {(AtlasId)(kMenuDigit0 + 0), PaintDigit, 0},
    {(AtlasId)(kMenuDigit0 + 1), PaintDigit, 1},
    {(AtlasId)(kMenuDigit0 + 2), PaintDigit, 2},
    {(AtlasId)(kMenuDigit0 + 3), PaintDigit, 3},
    {(AtlasId)(kMenuDigit0 + 4), PaintDigit, 4},
    {(AtlasId)(kMenuDigit0 + 5), PaintDigit, 5},
    {(AtlasId)(kMenuDigit0 + 6), PaintDigit, 6},
    {(AtlasId)(kMenuDigit0 + 7), PaintDigit, 7},
    {(AtlasId)(kMenuDigit0 + 8), PaintDigit, 8},
    {(AtlasId)(kMenuDigit0 + 9), PaintDigit, 9},
    {kMenuDot, PaintDigit, 10},
    {kMenuFooter, PaintFooter, 0},
};

void PaintMenuPicture(cairo_surface_t *surface) {
  PaintElements(surface, kMenuArt, sizeof kMenuArt / sizeof kMenuArt[0]);
}
