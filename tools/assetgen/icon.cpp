// The icon is drawn afresh at every size rather than scaled from one
// picture, so the small ones keep clean edges: a dark rounded tile, a soft
// gold glow in its middle, and the ship of the game pointing up over it,
// with the same outline and core as its sprite.
#include "icon.h"

#include "art.h"
#include "image_file.h"

#include <cairo.h>

#include <filesystem>

static const int kIconSizes[] = {32, 64, 128, 256};

// The ship's path is drawn in the units of its sprite in the atlas.
static const double kShipWidth = RectWidth(Sprite(kShip)), kShipHeight = RectHeight(Sprite(kShip));
static const Rgb kTileColour = {0.03, 0.02, 0.10};

static void RoundedSquare(cairo_t *cr, double x, double y, double side, double radius) {
  const double pi = 3.14159265358979;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + side - radius, y + radius, radius, -pi / 2, 0);
  cairo_arc(cr, x + side - radius, y + side - radius, radius, 0, pi / 2);
  cairo_arc(cr, x + radius, y + side - radius, radius, pi / 2, pi);
  cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

static void PaintIcon(cairo_t *cr, int size) {
  const double s = size;
  // The tile, with a thin edge of the ship's colour so it reads on a dark panel.
  RoundedSquare(cr, s * 0.03, s * 0.03, s * 0.94, s * 0.18);
  SetColour(cr, kTileColour, 1);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, s / 64 > 1 ? s / 64 : 1);
  SetColour(cr, kShipColour, 0.35);
  cairo_stroke(cr);

  // The glow under the ship.
  cairo_pattern_t *glow =
      cairo_pattern_create_radial(s / 2, s * 0.52, 0, s / 2, s * 0.52, s * 0.46);
  cairo_pattern_add_color_stop_rgba(glow, 0, kShipColour.r, kShipColour.g, kShipColour.b, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 0.45, 0.9, 0.5, 0.15, 0.22);
  cairo_pattern_add_color_stop_rgba(glow, 1, 0.6, 0.3, 0.1, 0);
  cairo_set_source(cr, glow);
  RoundedSquare(cr, s * 0.03, s * 0.03, s * 0.94, s * 0.18);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);

  // The ship, about two thirds of the tile, centred.
  const double scale = s * 0.66 / kShipWidth;
  cairo_save(cr);
  cairo_translate(cr, (s - kShipWidth * scale) / 2, (s - kShipHeight * scale) / 2 + s * 0.02);
  cairo_scale(cr, scale, scale);
  // A little bolder than the sprite: at 32 pixels a thinner line would vanish.
  PaintShipShape(cr, kShipWidth, kShipHeight, 1.6, 5.0);
  cairo_restore(cr);
}

bool WriteIcons(const std::string &dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return false;
  bool ok = true;
  for (int size : kIconSizes) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t *cr = cairo_create(surface);
    PaintIcon(cr, size);
    cairo_destroy(cr);
    const std::string path = dir + "/quilbara-" + std::to_string(size) + ".png";
    ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS && ok;
    cairo_surface_destroy(surface);
  }
  return ok;
}

bool WriteWindowIcon(const std::string &path) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
  cairo_t *cr = cairo_create(surface);
  PaintIcon(cr, 64);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const bool ok = WriteTga(path, surface);
  cairo_surface_destroy(surface);
  return ok;
}
