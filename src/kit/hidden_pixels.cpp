// Transparent margins and covered parts of the frame's draws.
#include "kit/internal/hidden_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "kit/internal/window_fit.h"

// One picture's texels of alpha above 0, a bit each, rows from the top, and
// the boxes found in it so far.
struct AlphaMap {
  uint32_t texture;  // 0 for a free slot
  int width, height;
  int wordsPerRow;
  std::vector<uint64_t> bits;
};

// A source rectangle's box of visible texels, found once.
struct BoxEntry {
  uint32_t texture;        // 0 for a free entry
  int x0, y0, x1, y1;      // the texels the draw can sample
  int bx0, by0, bx1, by1;  // the visible box inside, empty when bx0 >= bx1
};

static constexpr int kAlphaMaps = 64;
static AlphaMap alphaMaps[kAlphaMaps];
// Open addressing on the rectangle; when it fills up it starts over empty.
static constexpr int kBoxEntries = 4096;
static BoxEntry boxes[kBoxEntries];
static int boxesUsed;

static AlphaMap *FindMap(uint32_t texture) {
  if (texture == 0) return nullptr;
  for (AlphaMap &m : alphaMaps) {
    if (m.texture == texture) return &m;
  }
  return nullptr;
}

static void ForgetBoxes(uint32_t texture) {
  bool any = false;
  for (const BoxEntry &b : boxes) any = any || b.texture == texture;
  if (!any) return;
  // Removing from open addressing breaks its chains: start over.
  for (BoxEntry &b : boxes) b = BoxEntry{};
  boxesUsed = 0;
}

void HiddenForgetPicture(uint32_t texture) {
  if (texture == 0) return;
  if (AlphaMap *m = FindMap(texture)) {
    m->texture = 0;
    m->bits.clear();
    m->bits.shrink_to_fit();
  }
  ForgetBoxes(texture);
}

void HiddenMapPicture(uint32_t texture, const uint8_t *rgba, int width, int height) {
  HiddenForgetPicture(texture);
  if (texture == 0 || !rgba || width <= 0 || height <= 0) return;
  AlphaMap *m = nullptr;
  for (AlphaMap &candidate : alphaMaps) {
    if (candidate.texture == 0) {
      m = &candidate;
      break;
    }
  }
  // Without a map the picture's draws keep their whole rectangles.
  if (!m) return;
  m->texture = texture;
  m->width = width;
  m->height = height;
  m->wordsPerRow = (width + 63) / 64;
  m->bits.assign(size_t(m->wordsPerRow) * height, 0);
  for (int y = 0; y < height; y++) {
    uint64_t *row = &m->bits[size_t(y) * m->wordsPerRow];
    const uint8_t *texel = rgba + size_t(y) * width * 4;
    for (int x = 0; x < width; x++) {
      if (texel[x * 4 + 3] != 0) row[x / 64] |= uint64_t(1) << (x % 64);
    }
  }
}

// Columns of the set bits of one row between x0 and x1: first and one past
// the last; first >= last when none.
static void RowSpan(const AlphaMap &m, int y, int x0, int x1, int *first, int *last) {
  const uint64_t *row = &m.bits[size_t(y) * m.wordsPerRow];
  *first = x1, *last = x0;
  for (int x = x0; x < x1; x++) {
    if (row[x / 64] == 0) {
      x = (x / 64) * 64 + 63;
      continue;
    }
    if (row[x / 64] >> (x % 64) & 1) {
      if (x < *first) *first = x;
      *last = x + 1;
    }
  }
}

static void FindBox(const AlphaMap &m, BoxEntry *e) {
  e->bx0 = e->x1, e->by0 = e->y1, e->bx1 = e->x0, e->by1 = e->y0;
  for (int y = e->y0; y < e->y1; y++) {
    int first, last;
    RowSpan(m, y, e->x0, e->x1, &first, &last);
    if (first >= last) continue;
    if (first < e->bx0) e->bx0 = first;
    if (last > e->bx1) e->bx1 = last;
    if (y < e->by0) e->by0 = y;
    e->by1 = y + 1;
  }
}

static const BoxEntry *BoxOf(const AlphaMap &m, int x0, int y0, int x1, int y1) {
  uint32_t hash = m.texture * 2654435761u ^ uint32_t(x0) * 40503u ^ uint32_t(y0) * 2246822519u ^
                  uint32_t(x1) * 3266489917u ^ uint32_t(y1) * 668265263u;
  if (boxesUsed >= kBoxEntries / 2) {
    for (BoxEntry &b : boxes) b = BoxEntry{};
    boxesUsed = 0;
  }
  for (uint32_t i = 0;; i++) {
    BoxEntry &e = boxes[(hash + i) % kBoxEntries];
    if (e.texture == 0) {
      e.texture = m.texture;
      e.x0 = x0, e.y0 = y0, e.x1 = x1, e.y1 = y1;
      FindBox(m, &e);
      boxesUsed++;
      return &e;
    }
    if (e.texture == m.texture && e.x0 == x0 && e.y0 == y0 && e.x1 == x1 && e.y1 == y1) return &e;
  }
}

// How a quad's points run round an axis-aligned rectangle: 1 when point 2
// lies beside point 1 (top-left, top-right, bottom-right, bottom-left, or
// mirrored), 2 when it lies below or above it (the ripple's cells), 0 for
// any other shape.
static int RectangleOrder(const float *p) {
  if (p[0] == p[6] && p[2] == p[4] && p[1] == p[3] && p[5] == p[7]) return 1;
  if (p[0] == p[2] && p[4] == p[6] && p[1] == p[7] && p[3] == p[5]) return 2;
  return 0;
}

bool HiddenPixelRect(const DrawOp &op, PixelRect *rect) {
  const float *d = op.dst, *s = op.src;
  int order = RectangleOrder(d);
  if (order == 0 || RectangleOrder(s) != order) return false;
  for (int i = 0; i < 8; i++) {
    // Whole numbers well inside int range.
    if (!(std::fabs(d[i]) < 65536.0f && std::fabs(s[i]) < 65536.0f)) return false;
    if (d[i] != std::floor(d[i]) || s[i] != std::floor(s[i])) return false;
  }
  // Points 1 and 3 are opposite corners whichever way round.
  if (std::fabs(d[4] - d[0]) != std::fabs(s[4] - s[0]) ||
      std::fabs(d[5] - d[1]) != std::fabs(s[5] - s[1]) || d[4] == d[0] || d[5] == d[1]) {
    return false;
  }
  rect->x0 = int(std::fmin(d[0], d[4])), rect->x1 = int(std::fmax(d[0], d[4]));
  rect->y0 = int(std::fmin(d[1], d[5])), rect->y1 = int(std::fmax(d[1], d[5]));
  return true;
}

// The map from destination to source along each axis is a shift, mirrored
// where the source runs the other way: +1 or -1 texel a pixel.
static int StepX(const DrawOp &op) {
  return (op.src[4] - op.src[0]) * (op.dst[4] - op.dst[0]) > 0 ? 1 : -1;
}
static int StepY(const DrawOp &op) {
  return (op.src[5] - op.src[1]) * (op.dst[5] - op.dst[1]) > 0 ? 1 : -1;
}
// The texel whose centre lies under the centre of pixel x, and back.
static int TexelOf(int pixel, float dst0, float src0, int step) {
  return step > 0 ? int(src0) + (pixel - int(dst0)) : int(src0) - 1 - (pixel - int(dst0));
}
static int PixelOf(int texel, float dst0, float src0, int step) {
  return step > 0 ? int(dst0) + (texel - int(src0)) : int(dst0) + (int(src0) - 1 - texel);
}

bool HiddenTrimMargins(const DrawOp &op, PixelRect *rect) {
  if (op.blend != kBlendNormal && op.blend != kBlendAdd) return true;
  if (op.kind == kOpFill || op.kind == kOpLine || op.kind == kOpGrab) return true;
  const AlphaMap *m = FindMap(op.texture);
  if (!m || m->width != op.texWidth || m->height != op.texHeight) return true;
  // Texels the draw samples: its source rectangle and, for filtering at the
  // edges, one more all round.
  int stepX = StepX(op), stepY = StepY(op);
  int sx0 = TexelOf(rect->x0, op.dst[0], op.src[0], stepX);
  int sx1 = TexelOf(rect->x1 - 1, op.dst[0], op.src[0], stepX);
  int sy0 = TexelOf(rect->y0, op.dst[1], op.src[1], stepY);
  int sy1 = TexelOf(rect->y1 - 1, op.dst[1], op.src[1], stepY);
  if (sx0 > sx1) std::swap(sx0, sx1);
  if (sy0 > sy1) std::swap(sy0, sy1);
  sx1++, sy1++;
  // Past the picture's edge a wrapping picture shows its other side and a
  // clamped one its edge texels again, over any width: such a draw keeps
  // its whole rectangle.
  if (sx0 < 0 || sy0 < 0 || sx1 > m->width || sy1 > m->height) return true;
  int x0 = sx0 - 1 < 0 ? 0 : sx0 - 1, y0 = sy0 - 1 < 0 ? 0 : sy0 - 1;
  int x1 = sx1 + 1 > m->width ? m->width : sx1 + 1, y1 = sy1 + 1 > m->height ? m->height : sy1 + 1;
  if (x0 >= x1 || y0 >= y1) return true;
  const BoxEntry *box = BoxOf(*m, x0, y0, x1, y1);
  if (box->bx0 >= box->bx1) return false;
  // The box one texel wider all round: a pixel left out then samples only
  // texels of alpha 0, whatever the filtering and whichever way an edge
  // pixel falls.
  int bx0 = box->bx0 - 1, bx1 = box->bx1 + 1, by0 = box->by0 - 1, by1 = box->by1 + 1;
  // Back to destination pixels, each side of the rectangle in turn.
  PixelRect r = *rect;
  auto toX = [&](int sx) { return PixelOf(sx, op.dst[0], op.src[0], stepX); };
  auto toY = [&](int sy) { return PixelOf(sy, op.dst[1], op.src[1], stepY); };
  int ax = toX(bx0), bx = toX(bx1 - 1), ay = toY(by0), by = toY(by1 - 1);
  int lx0 = ax < bx ? ax : bx, lx1 = (ax < bx ? bx : ax) + 1;
  int ly0 = ay < by ? ay : by, ly1 = (ay < by ? by : ay) + 1;
  if (lx0 > r.x0) r.x0 = lx0;
  if (lx1 < r.x1) r.x1 = lx1;
  if (ly0 > r.y0) r.y0 = ly0;
  if (ly1 < r.y1) r.y1 = ly1;
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return false;
  *rect = r;
  return true;
}

// Covered pixels of the area, a byte each, rows of the picture's width.
static uint8_t covered[kPictureSize * kPictureSize];
static PixelRect coverArea;

static PixelRect Clip(const PixelRect &r) {
  PixelRect c = r;
  if (c.x0 < 0) c.x0 = 0;
  if (c.y0 < 0) c.y0 = 0;
  if (c.x1 > kPictureSize) c.x1 = kPictureSize;
  if (c.y1 > kPictureSize) c.y1 = kPictureSize;
  if (c.x1 < c.x0) c.x1 = c.x0;
  if (c.y1 < c.y0) c.y1 = c.y0;
  return c;
}

// The covering triangles of the area, each 1-2-3 and 1-3-4 of a quad.
struct CoverTriangle {
  double p[6];
  uint8_t inner[3];  // edge e (point e to e + 1) is shared with a covering neighbour
};
static constexpr int kMaxCoverTriangles = 4096;
static CoverTriangle triangles[kMaxCoverTriangles];
static int triangleCount;
static bool rasterized;  // triangles[] is in covered[]

// An edge of a triangle, its end points in a fixed order, to find its twin.
struct CoverEdge {
  double ax, ay, bx, by;
  int triangle, edge;
  double side;  // which side of the edge the triangle lies on
};
static CoverEdge edges[kMaxCoverTriangles * 3];

// How far inside an outer edge a pixel centre must lie to count as drawn
// for certain: well beyond the rasterizer's snapping of vertices (1/256
// pixel on llvmpipe, finer on other drivers) and float rounding. An edge two
// covering triangles share, with the same end points and one on either side,
// needs none: every pixel along it is drawn by one of them.
static constexpr double kInside = 1.0 / 16.0;

static void RasterizeTriangle(const CoverTriangle &t) {
  const double *p = t.p;
  double area = (p[2] - p[0]) * (p[5] - p[1]) - (p[4] - p[0]) * (p[3] - p[1]);
  double sign = area > 0 ? 1.0 : -1.0;
  double minY = std::fmin(p[1], std::fmin(p[3], p[5]));
  double maxY = std::fmax(p[1], std::fmax(p[3], p[5]));
  int y0 = int(std::floor(minY)), y1 = int(std::ceil(maxY));
  if (y0 < coverArea.y0) y0 = coverArea.y0;
  if (y1 > coverArea.y1) y1 = coverArea.y1;
  for (int y = y0; y < y1; y++) {
    double cy = y + 0.5;
    double lo = coverArea.x0 + 0.5, hi = coverArea.x1 - 0.5;
    for (int e = 0; e < 3 && lo <= hi; e++) {
      double ax = p[e * 2], ay = p[e * 2 + 1];
      double bx = p[(e + 1) % 3 * 2], by = p[(e + 1) % 3 * 2 + 1];
      // Inside: sign * cross(b - a, c - a) >= margin * |b - a|, linear in
      // the centre's x: k * cx + c0 >= 0.
      double ex = bx - ax, ey = by - ay;
      double margin = t.inner[e] ? 0.0 : kInside;
      double k = -sign * ey;
      double c0 = sign * (ex * (cy - ay) + ey * ax) - margin * std::sqrt(ex * ex + ey * ey);
      if (k == 0.0) {
        if (c0 < 0.0) hi = lo - 1.0;
      } else if (k > 0.0) {
        lo = std::fmax(lo, -c0 / k);
      } else {
        hi = std::fmin(hi, -c0 / k);
      }
    }
    if (lo > hi) continue;
    int x0 = int(std::ceil(lo - 0.5)), x1 = int(std::floor(hi - 0.5)) + 1;
    if (x0 < coverArea.x0) x0 = coverArea.x0;
    if (x1 > coverArea.x1) x1 = coverArea.x1;
    if (x0 < x1) {
      std::fill(&covered[y * kPictureSize + x0], &covered[y * kPictureSize + x1], uint8_t(1));
    }
  }
}

static void Rasterize() {
  if (rasterized) return;
  rasterized = true;
  int n = 0;
  for (int t = 0; t < triangleCount; t++) {
    const double *p = triangles[t].p;
    for (int e = 0; e < 3; e++) {
      triangles[t].inner[e] = 0;
      double ax = p[e * 2], ay = p[e * 2 + 1];
      double bx = p[(e + 1) % 3 * 2], by = p[(e + 1) % 3 * 2 + 1];
      double cx = p[(e + 2) % 3 * 2], cy = p[(e + 2) % 3 * 2 + 1];
      if (ax > bx || (ax == bx && ay > by)) std::swap(ax, bx), std::swap(ay, by);
      double side = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
      edges[n++] = CoverEdge{ax, ay, bx, by, t, e, side};
    }
  }
  auto key = [](const CoverEdge &a, const CoverEdge &b) {
    if (a.ax != b.ax) return a.ax < b.ax;
    if (a.ay != b.ay) return a.ay < b.ay;
    if (a.bx != b.bx) return a.bx < b.bx;
    return a.by < b.by;
  };
  std::sort(edges, edges + n, key);
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && !key(edges[i], edges[j])) j++;
    // Exactly two triangles on opposite sides: a seam inside the cover.
    if (j - i == 2 && edges[i].side * edges[i + 1].side < 0.0) {
      triangles[edges[i].triangle].inner[edges[i].edge] = 1;
      triangles[edges[i + 1].triangle].inner[edges[i + 1].edge] = 1;
    }
    i = j;
  }
  for (int t = 0; t < triangleCount; t++) RasterizeTriangle(triangles[t]);
}

static void AddTriangle(double ax, double ay, double bx, double by, double cx, double cy) {
  double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
  // A sliver draws next to nothing for certain; leaving it out only leaves
  // more to draw.
  if (std::fabs(area) < 1.0 || triangleCount >= kMaxCoverTriangles) return;
  CoverTriangle &t = triangles[triangleCount++];
  const double p[6] = {ax, ay, bx, by, cx, cy};
  std::memcpy(t.p, p, sizeof p);
}

void HiddenCoverBegin(const PixelRect &area) {
  coverArea = Clip(area);
  triangleCount = 0;
  rasterized = false;
  for (int y = coverArea.y0; y < coverArea.y1; y++) {
    std::fill(&covered[y * kPictureSize + coverArea.x0], &covered[y * kPictureSize + coverArea.x1],
              uint8_t(0));
  }
}

void HiddenCoverQuad(const float *dst) {
  double p[8];
  for (int i = 0; i < 8; i++) {
    if (!std::isfinite(dst[i])) return;
    p[i] = dst[i];
  }
  rasterized = false;
  AddTriangle(p[0], p[1], p[2], p[3], p[4], p[5]);
  AddTriangle(p[0], p[1], p[4], p[5], p[6], p[7]);
}

PixelRect HiddenCoverRemainder(const PixelRect &rect) {
  Rasterize();
  PixelRect r = rect;
  PixelRect c = Clip(rect);
  // Only a rectangle wholly inside the area can be judged.
  if (c.x0 != r.x0 || c.y0 != r.y0 || c.x1 != r.x1 || c.y1 != r.y1 || c.x0 < coverArea.x0 ||
      c.y0 < coverArea.y0 || c.x1 > coverArea.x1 || c.y1 > coverArea.y1 || r.x0 >= r.x1 ||
      r.y0 >= r.y1) {
    return rect;
  }
  // Covered columns from the left and the right, rows from the top and the
  // bottom.
  int left = r.x1 - r.x0, right = r.x1 - r.x0;
  for (int y = r.y0; y < r.y1 && (left > 0 || right > 0); y++) {
    const uint8_t *row = &covered[y * kPictureSize];
    int n = 0;
    while (n < left && row[r.x0 + n]) n++;
    left = n;
    n = 0;
    while (n < right && row[r.x1 - 1 - n]) n++;
    right = n;
  }
  if (left == r.x1 - r.x0) return PixelRect{r.x0, r.y0, r.x0, r.y0};
  auto rowCovered = [&](int y) {
    for (int x = r.x0; x < r.x1; x++) {
      if (!covered[y * kPictureSize + x]) return false;
    }
    return true;
  };
  int top = 0, bottom = 0;
  while (r.y0 + top < r.y1 && rowCovered(r.y0 + top)) top++;
  while (r.y1 - 1 - bottom > r.y0 + top && rowCovered(r.y1 - 1 - bottom)) bottom++;
  int width = r.x1 - r.x0, height = r.y1 - r.y0;
  int best = left * height, side = 0;
  if (right * height > best) best = right * height, side = 1;
  if (top * width > best) best = top * width, side = 2;
  if (bottom * width > best) best = bottom * width, side = 3;
  if (best == 0) return r;
  if (side == 0) r.x0 += left;
  if (side == 1) r.x1 -= right;
  if (side == 2) r.y0 += top;
  if (side == 3) r.y1 -= bottom;
  return r;
}

void HiddenSubQuad(const DrawOp &op, const PixelRect &whole, const PixelRect &part, float *src,
                   float *dst) {
  // Each corner moves with the side of the rectangle it lies on; its source
  // point moves the same way, mirrored where the draw is.
  float ux = (op.src[4] - op.src[0]) / (op.dst[4] - op.dst[0]);
  float uy = (op.src[5] - op.src[1]) / (op.dst[5] - op.dst[1]);
  for (int c = 0; c < 4; c++) {
    float x = op.dst[c * 2], y = op.dst[c * 2 + 1];
    float nx = x == float(whole.x0) ? float(part.x0) : float(part.x1);
    float ny = y == float(whole.y0) ? float(part.y0) : float(part.y1);
    dst[c * 2] = nx;
    dst[c * 2 + 1] = ny;
    src[c * 2] = op.src[c * 2] + (nx - x) * ux;
    src[c * 2 + 1] = op.src[c * 2 + 1] + (ny - y) * uy;
  }
}
