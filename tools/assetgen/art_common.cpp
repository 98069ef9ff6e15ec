/*
 * Runs each element's painter inside its own clipped patch of the atlas, and supplies the neon
 * strokes, dots and lettering painters draw with. The helpers work through the cairo context: the
 * text path functions only add outlines to its current path, and a later fill or stroke lays down
 * the colour. GlowStroke and SoftFill keep that path so they can be layered, while NeonText uses
 * it up.
 */
#include "art.h"

void PaintElements(cairo_surface_t *surface, const ElementArt *arts, int count) {
  cairo_t *cr = cairo_create(surface);
  for (int i = 0; i < count; i++) {
    const AtlasElement &e = kAtlas[arts[i].id];
    cairo_save(cr);
    cairo_rectangle(cr, e.ink.x1, e.ink.y1, e.ink.x2 - e.ink.x1, e.ink.y2 - e.ink.y1);
    cairo_clip(cr);
    cairo_translate(cr, e.rect.x1, e.rect.y1);
    cairo_new_path(cr);
    // A painter must leave the path empty: cairo_restore does not undo path changes, and leftovers
    // would join the next element's clip rectangle.
    arts[i].paint(cr, e.rect.x2 - e.rect.x1, e.rect.y2 - e.rect.y1, arts[i].arg);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
}

Rgb Whiter(Rgb c, double t) {
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t};
}

void SetColour(cairo_t *cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void GlowStroke(cairo_t *cr, Rgb c, double coreWidth, double haloWidth) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Halo rings from wide and faint to narrow and strong.
  const int rings = 3;
  for (int i = 0; i < rings; i++) {
    const double t = (double)i / rings;
    // With a core of 1.6 and a halo of 9 the rings are 9, 6.96 and 4.92 wide, at alpha 0.10, 0.22
    // and 0.34; they overlap, so the glow builds up toward the line.
    cairo_set_line_width(cr, haloWidth - (haloWidth - coreWidth * 1.8) * t);
    SetColour(cr, c, 0.10 + 0.12 * i);
    cairo_stroke_preserve(cr);
  }
  cairo_set_line_width(cr, coreWidth * 1.6);
  SetColour(cr, c, 0.85);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, coreWidth);
  SetColour(cr, Whiter(c, 0.65), 1.0);
  cairo_stroke_preserve(cr);
}

void SoftFill(cairo_t *cr, Rgb c, double alpha) {
  SetColour(cr, c, alpha);
  cairo_fill_preserve(cr);
}

void GlowDot(cairo_t *cr, double x, double y, double radius, Rgb c) {
  cairo_pattern_t *halo = cairo_pattern_create_radial(x, y, 0, x, y, radius * 2.2);
  cairo_pattern_add_color_stop_rgba(halo, 0, c.r, c.g, c.b, 0.7);
  cairo_pattern_add_color_stop_rgba(halo, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, halo);
  // cairo_arc draws a line from any current point, so the path must be empty on entry.
  cairo_arc(cr, x, y, radius * 2.2, 0, 6.283185307);
  cairo_fill(cr);
  cairo_pattern_destroy(halo);
  SetColour(cr, Whiter(c, 0.45), 1);
  cairo_arc(cr, x, y, radius, 0, 6.283185307);
  cairo_fill(cr);
}

void UseBoldFace(cairo_t *cr, double size) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
}

// The font size at which capitals are `cap` high.
static double DisplaySize(cairo_t *cr, double cap) {
  // Leaves the font at size 100, so callers must set the returned size. Were H 70 high here, a cap
  // of 14 would give 20.
  UseBoldFace(cr, 100);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, "H", &ext);
  return 100 * cap / ext.height;
}

double DisplayTextWidth(cairo_t *cr, const char *text, double cap) {
  UseBoldFace(cr, DisplaySize(cr, cap));
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  return ext.width * kDisplayNarrow;
}

void DisplayTextPath(cairo_t *cr, const char *text, double x, double y, double w, double cap) {
  UseBoldFace(cr, DisplaySize(cr, cap));
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  const double left = w > 0 ? x + (w - ext.width * kDisplayNarrow) / 2 : x;
  cairo_save(cr);
  // The bearing is narrowed like the glyphs, so the ink itself starts at left; y + cap is the
  // baseline.
  cairo_translate(cr, left - ext.x_bearing * kDisplayNarrow, y + cap);
  cairo_scale(cr, kDisplayNarrow, 1);
  cairo_move_to(cr, 0, 0);
  cairo_text_path(cr, text);
  // The outline stays narrowed after this, but later strokes keep an even line width.
  cairo_restore(cr);
}

void NeonText(cairo_t *cr, Rgb c, double glowWidth) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, glowWidth);
  SetColour(cr, c, 0.30);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, glowWidth * 0.45);
  SetColour(cr, c, 0.85);
  cairo_stroke_preserve(cr);
  SetColour(cr, Whiter(c, 0.7), 1);
  cairo_fill(cr);
}

// Sets the font size that makes the text's ink fit w by h, and returns its extents.
static cairo_text_extents_t FitFont(cairo_t *cr, const char *text, double w, double h) {
  UseBoldFace(cr, 100);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  double scale = h / ext.height;
  // Ink of 500 by 80 for a box of 100 by 20 starts at scale 0.25, comes out 125 wide, and drops to
  // 0.2. A w of 0 lifts the width limit.
  if (w > 0 && ext.width * scale > w) scale = w / ext.width;
  UseBoldFace(cr, 100 * scale);
  cairo_text_extents(cr, text, &ext);
  return ext;
}

void TextPathCentred(cairo_t *cr, const char *text, double x, double y, double w, double h) {
  const cairo_text_extents_t ext = FitFont(cr, text, w, h);
  cairo_move_to(cr, x + (w - ext.width) / 2 - ext.x_bearing,
                y + (h - ext.height) / 2 - ext.y_bearing);
  cairo_text_path(cr, text);
}

void TextPathLeft(cairo_t *cr, const char *text, double x, double y, double h, double maxW) {
  const cairo_text_extents_t ext = FitFont(cr, text, maxW, h);
  cairo_move_to(cr, x - ext.x_bearing, y + (h - ext.height) / 2 - ext.y_bearing);
  cairo_text_path(cr, text);
}

void TextPathFill(cairo_t *cr, const char *text, double x, double y, double w, double h) {
  UseBoldFace(cr, 100);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text, &ext);
  const double sy = h / ext.height;
  double sx = sy;
  // Only the width gives way: 500 by 80 ink in 100 by 20 gets sx 0.2 but keeps sy 0.25, so the
  // height is still filled.
  if (ext.width * sx > w) sx = w / ext.width;
  cairo_save(cr);
  cairo_translate(cr, x + (w - ext.width * sx) / 2, y);
  cairo_scale(cr, sx, sy);
  cairo_move_to(cr, -ext.x_bearing, -ext.y_bearing);
  cairo_text_path(cr, text);
  cairo_restore(cr);
}
