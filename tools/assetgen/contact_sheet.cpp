/*
 * Draws the menu and sprites elements of the atlas onto one PNG. A first pass over the atlas gives
 * each element a place and yields the sheet's height, which is needed before the surface can be
 * created; a second pass draws the name, frame and enlarged pixels there. Both passes must skip
 * the same elements, as places are matched by atlas index.
 */
#include "contact_sheet.h"

#include "base/atlas.h"

#include <algorithm>

static const int kSheetWidth = 2100;
static const int kZoom = 2;
static const int kGap = 14;
static const int kLabelHeight = 16;

struct Placement {
  int x, y;
};

// Lays the elements out in rows, left to right; returns the sheet's height.
static int Layout(Placement *places) {
  int x = kGap, y = kGap, rowHeight = 0;
  for (int i = 0; i < kAtlasCount; i++) {
    const AtlasElement &e = kAtlas[i];
    if (e.picture != kPicMenu && e.picture != kPicSprites) continue;
    // Narrow elements still get 110 pixels, since the name above them is not clipped. One 80 wide
    // takes 160, so the next starts at 14 + 160 + 14 = 188.
    const int w = std::max((e.rect.x2 - e.rect.x1) * kZoom, 110);
    const int h = (e.rect.y2 - e.rect.y1) * kZoom + kLabelHeight;
    if (x + w > kSheetWidth - kGap) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    places[i] = {x, y};
    x += w + kGap;
    rowHeight = std::max(rowHeight, h);
  }
  // The last row never wraps, so its height is added here.
  return y + rowHeight + kGap;
}

bool WriteContactSheet(const std::string &path, cairo_surface_t *const *pictures) {
  Placement places[kAtlasCount] = {};
  const int height = Layout(places);
  cairo_surface_t *sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, height);
  cairo_t *cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.03, 0.03, 0.06);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);

  for (int i = 0; i < kAtlasCount; i++) {
    const AtlasElement &e = kAtlas[i];
    if (e.picture != kPicMenu && e.picture != kPicSprites) continue;
    const Placement &p = places[i];
    const int w = e.rect.x2 - e.rect.x1, h = e.rect.y2 - e.rect.y1;
    cairo_set_source_rgb(cr, 0.6, 0.65, 0.75);
    cairo_move_to(cr, p.x, p.y + 11);
    cairo_show_text(cr, e.name);

    const int top = p.y + kLabelHeight;
    // A faint frame shows the rectangle's edges.
    cairo_rectangle(cr, p.x - 0.5, top - 0.5, w * kZoom + 1, h * kZoom + 1);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.24);
    // With the half-pixel offsets, this line fills whole pixels just outside the picture.
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    cairo_save(cr);
    cairo_rectangle(cr, p.x, top, w * kZoom, h * kZoom);
    // Keeps neighbouring atlas elements out; the restore lifts it again.
    cairo_clip(cr);
    cairo_translate(cr, p.x, top);
    cairo_scale(cr, kZoom, kZoom);
    cairo_set_source_surface(cr, pictures[e.picture], -e.rect.x1, -e.rect.y1);
    // The filter belongs to the source pattern, so it must follow the call that sets it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  return ok;
}
