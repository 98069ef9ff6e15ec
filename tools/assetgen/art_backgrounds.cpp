// background1.tga and background2.tga: the playfield backdrops. The game
// draws them through a lattice that samples past the edges with texture
// repeat, so every feature here is periodic in 512 pixels and the pictures
// tile without a seam.
#include "art.h"
#include "prng.h"

#include <cmath>
#include <cstdint>
#include <vector>

static const int kSize = 512;

// Periodic value noise: random values on a lattice of cells x cells that
// wraps around, smoothly interpolated.
struct TileNoise {
  int cells;
  std::vector<float> values;
  TileNoise(int cellCount, uint32_t seed) : cells(cellCount), values(cellCount * cellCount) {
    Prng rng(seed);
    for (float &v : values) v = (float)rng.Unit();
  }
  float At(int i, int j) const { return values[(j % cells) * cells + (i % cells)]; }
  float Sample(double x, double y) const {
    const double fx = x * cells / kSize, fy = y * cells / kSize;
    const int ix = (int)fx, iy = (int)fy;
    double tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = At(ix, iy), b = At(ix + 1, iy), c = At(ix, iy + 1), d = At(ix + 1, iy + 1);
    return (float)((a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty);
  }
};

static double Fractal(const TileNoise *octaves, int count, double x, double y) {
  double sum = 0, weight = 1, total = 0;
  for (int i = 0; i < count; i++) {
    sum += octaves[i].Sample(x, y) * weight;
    total += weight;
    weight *= 0.5;
  }
  return sum / total;
}

struct BackdropLook {
  uint32_t seed;
  Rgb deep, cloud, accent;  // ground, nebula, lattice and stars
  int latticeStep;          // divides 512
  bool diagonal;            // a lattice at 45 degrees over the cell seams
};

static const BackdropLook kLooks[2] = {
    {0xB4C0FFEE, {0.025, 0.040, 0.090}, {0.10, 0.42, 0.58}, {0.30, 0.80, 1.00}, 64, false},
    {0x0DDBA11, {0.050, 0.020, 0.080}, {0.50, 0.14, 0.50}, {1.00, 0.40, 0.85}, 64, true},
};

static double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Distance from the nearest lattice line, periodic in step.
static double LineDistance(double v, int step) {
  double m = std::fmod(v, step);
  if (m < 0) m += step;
  return std::fmin(m, step - m);
}

// The lattice of the game's backdrop cells.
static const int kCell = 32;

// 1 inside a cell, sinking by a tenth at its border, over a few pixels:
// enough to hide most of the step between two cells' lighting, too little
// to draw a grid over the field where the lighting is even (the pause
// picture).
static double Seam(double v) {
  const double d = LineDistance(v, kCell);
  return 1 - 0.10 * std::exp(-d * d / 3.0);
}

// A repeatable value 0..1 for a pixel.
static double Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed ^ (uint32_t)x * 0x9E3779B1u ^ (uint32_t)y * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return (h & 0xFFFFFF) / 16777215.0;
}

void PaintBackground(cairo_surface_t *surface, int which) {
  const BackdropLook &look = kLooks[which];
  TileNoise octaves[4] = {TileNoise(4, look.seed), TileNoise(8, look.seed + 1),
                          TileNoise(16, look.seed + 2), TileNoise(32, look.seed + 3)};
  TileNoise ridges[2] = {TileNoise(8, look.seed + 7), TileNoise(16, look.seed + 8)};

  std::vector<float> rgb(kSize * kSize * 3);
  for (int y = 0; y < kSize; y++) {
    for (int x = 0; x < kSize; x++) {
      const double n = Fractal(octaves, 4, x + 0.5, y + 0.5);
      const double cloud = Clamp01((n - 0.35) * 1.9);
      const double r = Fractal(ridges, 2, x + 0.5, y + 0.5);
      const double ridge = std::pow(1 - std::fabs(r * 2 - 1), 6);
      double lr = look.deep.r + look.cloud.r * cloud * cloud * 0.8 + look.accent.r * ridge * 0.10;
      double lg = look.deep.g + look.cloud.g * cloud * cloud * 0.8 + look.accent.g * ridge * 0.10;
      double lb = look.deep.b + look.cloud.b * cloud * cloud * 0.8 + look.accent.b * ridge * 0.10;

      // The game lights the picture through 32-pixel cells, each flat-shaded
      // by its corner, so neighbouring cells differ in brightness by a step.
      // The picture sinks softly along every cell border: a step between two
      // dim seams is hard to see, and the seams read as the tiles of the
      // floor rather than as bands of light.
      const double seam = Seam(x + 0.5) * Seam(y + 0.5);
      lr *= seam, lg *= seam, lb *= seam;

      // A faint diagonal lattice on the second picture, fading in and out
      // with the nebula, along x + y and x - y (both periodic in 512).
      if (look.diagonal) {
        const double d = std::fmin(LineDistance(x + y + 1.0, look.latticeStep),
                                   LineDistance(x - y, look.latticeStep)) /
                         1.41421356;
        const double line = std::exp(-d * d * 1.2) * (0.04 + 0.08 * cloud) * seam;
        lr += look.accent.r * line;
        lg += look.accent.g * line;
        lb += look.accent.b * line;
      }

      // A fine grain of a level or two, which breaks up what is left of the
      // steps.
      const double grain = (Hash(x, y, look.seed) - 0.5) * (2.5 / 255);
      lr += grain, lg += grain, lb += grain;

      float *p = &rgb[(y * kSize + x) * 3];
      p[0] = (float)lr;
      p[1] = (float)lg;
      p[2] = (float)lb;
    }
  }

  // Stars and dust, wrapped around the edges.
  Prng rng(look.seed ^ 0xA5A5A5A5u);
  for (int i = 0; i < 700; i++) {
    const int sx = (int)(rng.Unit() * kSize), sy = (int)(rng.Unit() * kSize);
    const double b = 0.15 + 0.55 * std::pow(rng.Unit(), 3);
    const bool big = rng.Unit() < 0.06;
    const double tint = rng.Unit();
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++) {
        const double k = (dx == 0 && dy == 0) ? 1 : (big && (dx == 0 || dy == 0)) ? 0.35 : 0;
        if (k == 0) continue;
        float *p = &rgb[(((sy + dy + kSize) % kSize) * kSize + (sx + dx + kSize) % kSize) * 3];
        p[0] += (float)(b * k * (0.8 + 0.2 * tint));
        p[1] += (float)(b * k * 0.9);
        p[2] += (float)(b * k * (1.0 - 0.2 * tint));
      }
  }

  cairo_surface_flush(surface);
  unsigned char *data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kSize; y++) {
    uint32_t *row = (uint32_t *)(data + (size_t)y * stride);
    for (int x = 0; x < kSize; x++) {
      const float *p = &rgb[(y * kSize + x) * 3];
      const unsigned r = (unsigned)std::lround(Clamp01(p[0]) * 255);
      const unsigned g = (unsigned)std::lround(Clamp01(p[1]) * 255);
      const unsigned b = (unsigned)std::lround(Clamp01(p[2]) * 255);
      row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
}
