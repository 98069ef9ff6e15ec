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

void HiddenMapBegin(uint32_t texture, int width, int height) {
  HiddenForgetPicture(texture);
  if (texture == 0 || width <= 0 || height <= 0) return;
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
}

void HiddenMapRows(uint32_t texture, int y0, int rows, const uint8_t *rgba) {
  AlphaMap *m = FindMap(texture);
  if (!m || !rgba || y0 < 0 || rows <= 0 || y0 + rows > m->height) return;
  for (int y = y0; y < y0 + rows; y++) {
    uint64_t *row = &m->bits[size_t(y) * m->wordsPerRow];
    std::fill(row, row + m->wordsPerRow, 0);
    const uint8_t *texel = rgba + size_t(y - y0) * m->width * 4;
    for (int x = 0; x < m->width; x++) {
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

// Covering. A pixel of the area counts as covered when its centre lies in
// one of the covering triangles and well away from their outline: the edges
// that do not join two of them as a seam. The triangles are first all turned
// one way round, so a seam runs once each way and drops out of the sum of
// their edges; what is left is the outline, and the number of triangles over
// a point is the number of times the outline winds round it. The covered
// pixels are thus a matter of the outline alone: the title ripple's cells
// sway inside an outline that never moves, so they are found once and kept
// while the outline and the area stay the same.
//
// Safe on the rasterizer: it snaps each vertex by far less than kInside, and
// the same way wherever the vertex is shared, so its outline stays within
// that distance of ours and winds as often round every centre kInside away
// from ours: some drawn triangle holds it, and a centre on a seam is drawn
// by one of the two triangles that share it.
static constexpr int kWordsPerRow = (kPictureSize + 63) / 64;
// Covered pixels, a bit each, rows of the picture's width.
static uint64_t covered[kPictureSize][kWordsPerRow];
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

// The covering triangles of the area, each 1-2-3 and 1-3-4 of a quad, all
// turned the same way round.
struct CoverTriangle {
  float p[6];
};
static constexpr int kMaxCoverTriangles = 4096;
static constexpr int kMaxCoverEdges = kMaxCoverTriangles * 3;
static CoverTriangle triangles[kMaxCoverTriangles];
static int triangleCount;
static bool rasterized;  // covered[] holds what triangles[] cover

// An edge of the outline from a to b, points in a fixed order (a before b
// by x, then y); `turns` is how many more triangles run along it from a to b
// than from b to a.
struct OutlineEdge {
  float ax, ay, bx, by;
  int turns;
};
static OutlineEdge outline[kMaxCoverEdges];
static int outlineCount;
// The outline and area covered[] was last worked out for.
static OutlineEdge keptOutline[kMaxCoverEdges];
static int keptOutlineCount = -1;
static PixelRect keptArea;

// Edges by their end points, to find each seam's other half: open
// addressing, entries of an earlier search told apart by their search.
struct EdgeSlot {
  float ax, ay, bx, by;
  int turns;
  uint32_t search;   // the search this slot belongs to
  uint32_t emitted;  // the search that put it in the outline
};
static constexpr int kEdgeSlots = 2 * kMaxCoverEdges;
static EdgeSlot edgeSlots[kEdgeSlots];
static uint32_t edgeSearch;

static uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

static bool Before(float ax, float ay, float bx, float by) {
  return ax < bx || (ax == bx && ay < by);
}

static EdgeSlot *FindEdge(float ax, float ay, float bx, float by, uint32_t mask) {
  uint32_t hash = FloatBits(ax) * 2654435761u ^ FloatBits(ay) * 40503u ^
                  FloatBits(bx) * 2246822519u ^ FloatBits(by) * 3266489917u;
  hash ^= hash >> 15;
  for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
    EdgeSlot &e = edgeSlots[i];
    if (e.search != edgeSearch) {
      e = EdgeSlot{ax, ay, bx, by, 0, edgeSearch, 0};
      return &e;
    }
    if (e.ax == ax && e.ay == ay && e.bx == bx && e.by == by) return &e;
  }
}

// The outline of triangles[], in the order its edges first appear there.
static void FindOutline() {
  uint32_t size = 256;
  while (size < uint32_t(2 * 3 * triangleCount)) size *= 2;
  const uint32_t mask = size - 1;
  if (++edgeSearch == 0) {
    for (EdgeSlot &e : edgeSlots) e = EdgeSlot{};
    edgeSearch = 1;
  }
  static EdgeSlot *slots[kMaxCoverEdges];
  int n = 0;
  for (int t = 0; t < triangleCount; t++) {
    const float *p = triangles[t].p;
    for (int e = 0; e < 3; e++) {
      float ax = p[e * 2], ay = p[e * 2 + 1];
      float bx = p[(e + 1) % 3 * 2], by = p[(e + 1) % 3 * 2 + 1];
      int turn = 1;
      if (!Before(ax, ay, bx, by)) std::swap(ax, bx), std::swap(ay, by), turn = -1;
      EdgeSlot *slot = FindEdge(ax, ay, bx, by, mask);
      slot->turns += turn;
      slots[n++] = slot;
    }
  }
  outlineCount = 0;
  for (int i = 0; i < n; i++) {
    EdgeSlot *slot = slots[i];
    if (slot->turns == 0 || slot->emitted == edgeSearch) continue;
    slot->emitted = edgeSearch;
    outline[outlineCount++] = OutlineEdge{slot->ax, slot->ay, slot->bx, slot->by, slot->turns};
  }
}

static void SetBits(uint64_t *row, int x0, int x1) {
  for (int x = x0; x < x1;) {
    int w = x >> 6, b = x & 63, n = std::min(64 - b, x1 - x);
    row[w] |= (n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << b;
    x += n;
  }
}

static void ClearBits(uint64_t *row, int x0, int x1) {
  for (int x = x0; x < x1;) {
    int w = x >> 6, b = x & 63, n = std::min(64 - b, x1 - x);
    row[w] &= ~((n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << b);
    x += n;
  }
}

// How many set bits run right from x, at most `limit`.
static int OnesFrom(const uint64_t *row, int x, int limit) {
  int n = 0;
  while (n < limit) {
    int at = x + n, b = at & 63;
    uint64_t gaps = ~(row[at >> 6] >> b);
    int run = gaps == 0 ? 64 : __builtin_ctzll(gaps);
    n += run;
    if (run < 64 - b) break;
  }
  return n < limit ? n : limit;
}

// How many set bits run left from x1 - 1, at most `limit`.
static int OnesBefore(const uint64_t *row, int x1, int limit) {
  int n = 0;
  while (n < limit) {
    int at = x1 - 1 - n, b = at & 63;
    uint64_t gaps = ~(row[at >> 6] << (63 - b));
    int run = gaps == 0 ? 64 : __builtin_clzll(gaps);
    n += run;
    if (run < b + 1) break;
  }
  return n < limit ? n : limit;
}

// How far inside the outline a pixel centre must lie to count as drawn for
// certain: well beyond the rasterizer's snapping of vertices (1/256 pixel
// on llvmpipe, finer on other drivers) and float rounding.
static constexpr double kInside = 1.0 / 16.0;

// One row's crossings of the outline (where the winding changes) and the
// stretches too close to it.
struct Crossing {
  double x;
  int turns;
};
static Crossing crossings[kMaxCoverEdges];
struct Stretch {
  double x0, x1;
};
static Stretch closeBy[kMaxCoverEdges];
static int activeEdges[kMaxCoverEdges];
static int edgesByRow[kMaxCoverEdges];
static int rowFirstEdge[kPictureSize + 1];

// The rows whose centres lie within kInside of the edge's height.
static void EdgeRows(const OutlineEdge &e, int *first, int *last) {
  double y0 = std::fmin(e.ay, e.by) - kInside, y1 = std::fmax(e.ay, e.by) + kInside;
  *first = std::max(coverArea.y0, int(std::ceil(y0 - 0.5)));
  *last = std::min(coverArea.y1 - 1, int(std::floor(y1 - 0.5)));
}

static void RasterizeOutline() {
  for (int y = coverArea.y0; y < coverArea.y1; y++)
    ClearBits(covered[y], coverArea.x0, coverArea.x1);
  const int rows = coverArea.y1 - coverArea.y0;
  if (rows <= 0) return;
  // The edges by the first row they reach (a counting sort), then rows from
  // the top with the edges that reach each.
  for (int r = 0; r <= rows; r++) rowFirstEdge[r] = 0;
  for (int i = 0; i < outlineCount; i++) {
    int first, last;
    EdgeRows(outline[i], &first, &last);
    if (first <= last) rowFirstEdge[first - coverArea.y0 + 1]++;
  }
  for (int r = 0; r < rows; r++) rowFirstEdge[r + 1] += rowFirstEdge[r];
  int filled[kPictureSize] = {};
  for (int i = 0; i < outlineCount; i++) {
    int first, last;
    EdgeRows(outline[i], &first, &last);
    if (first > last) continue;
    int r = first - coverArea.y0;
    edgesByRow[rowFirstEdge[r] + filled[r]++] = i;
  }
  int active = 0;
  for (int y = coverArea.y0; y < coverArea.y1; y++) {
    const int r = y - coverArea.y0;
    for (int k = rowFirstEdge[r]; k < rowFirstEdge[r + 1]; k++)
      activeEdges[active++] = edgesByRow[k];
    const double cy = y + 0.5;
    int crossingCount = 0, closeCount = 0, kept = 0;
    for (int k = 0; k < active; k++) {
      const OutlineEdge &e = outline[activeEdges[k]];
      int first, last;
      EdgeRows(e, &first, &last);
      if (last < y) continue;
      activeEdges[kept++] = activeEdges[k];
      const double ax = e.ax, ay = e.ay, bx = e.bx, by = e.by;
      const double minX = std::fmin(ax, bx), maxX = std::fmax(ax, bx);
      const double dy = by - ay;
      if (dy == 0.0) {
        closeBy[closeCount++] = Stretch{minX - kInside, maxX + kInside};
        continue;
      }
      const double atRow = ax + (cy - ay) * (bx - ax) / dy;
      // Within kInside of the edge's line, and of its width.
      const double reach = kInside * std::sqrt((bx - ax) * (bx - ax) + dy * dy) / std::fabs(dy);
      closeBy[closeCount++] = Stretch{std::fmax(atRow - reach, minX - kInside),
                                      std::fmin(atRow + reach, maxX + kInside)};
      // Each edge counts on the rows whose centres lie in [top, bottom).
      if (cy >= std::fmin(ay, by) && cy < std::fmax(ay, by)) {
        crossings[crossingCount++] = Crossing{atRow, dy > 0 ? e.turns : -e.turns};
      }
    }
    active = kept;
    // Left to right; the winding is the sum of the crossings passed.
    for (int i = 1; i < crossingCount; i++) {
      Crossing c = crossings[i];
      int j = i;
      for (; j > 0 && crossings[j - 1].x > c.x; j--) crossings[j] = crossings[j - 1];
      crossings[j] = c;
    }
    uint64_t *row = covered[y];
    int winding = 0;
    for (int i = 0; i + 1 < crossingCount; i++) {
      winding += crossings[i].turns;
      if (winding == 0) continue;
      // Centres strictly between the two crossings.
      int x0 = int(std::floor(crossings[i].x - 0.5)) + 1;
      int x1 = int(std::ceil(crossings[i + 1].x - 0.5));
      x0 = std::max(x0, coverArea.x0), x1 = std::min(x1, coverArea.x1);
      if (x0 < x1) SetBits(row, x0, x1);
    }
    for (int i = 0; i < closeCount; i++) {
      int x0 = int(std::ceil(closeBy[i].x0 - 0.5)), x1 = int(std::floor(closeBy[i].x1 - 0.5)) + 1;
      x0 = std::max(x0, coverArea.x0), x1 = std::min(x1, coverArea.x1);
      if (x0 < x1) ClearBits(row, x0, x1);
    }
  }
}

static void Rasterize() {
  if (rasterized) return;
  rasterized = true;
  FindOutline();
  const PixelRect &a = coverArea, &k = keptArea;
  if (outlineCount == keptOutlineCount && a.x0 == k.x0 && a.y0 == k.y0 && a.x1 == k.x1 &&
      a.y1 == k.y1 &&
      std::memcmp(outline, keptOutline, sizeof(OutlineEdge) * size_t(outlineCount)) == 0) {
    return;
  }
  RasterizeOutline();
  std::memcpy(keptOutline, outline, sizeof(OutlineEdge) * size_t(outlineCount));
  keptOutlineCount = outlineCount;
  keptArea = coverArea;
}

static void AddTriangle(float ax, float ay, float bx, float by, float cx, float cy) {
  double area = (double(bx) - ax) * (double(cy) - ay) - (double(cx) - ax) * (double(by) - ay);
  // A sliver draws next to nothing for certain; leaving it out only leaves
  // more to draw.
  if (std::fabs(area) < 1.0 || triangleCount >= kMaxCoverTriangles) return;
  // All one way round, so a seam's two halves run opposite ways.
  if (area < 0) std::swap(bx, cx), std::swap(by, cy);
  triangles[triangleCount++] = CoverTriangle{{ax, ay, bx, by, cx, cy}};
}

void HiddenCoverBegin(const PixelRect &area) {
  coverArea = Clip(area);
  triangleCount = 0;
  rasterized = false;
}

void HiddenCoverQuad(const float *dst) {
  float p[8];
  for (int i = 0; i < 8; i++) {
    if (!std::isfinite(dst[i])) return;
    p[i] = dst[i] + 0.0f;  // -0 as 0, so a shared point is the same bits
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
  const int width = r.x1 - r.x0, height = r.y1 - r.y0;
  int left = width, right = width;
  for (int y = r.y0; y < r.y1 && (left > 0 || right > 0); y++) {
    if (left > 0) left = OnesFrom(covered[y], r.x0, left);
    if (right > 0) right = OnesBefore(covered[y], r.x1, right);
  }
  if (left == width) return PixelRect{r.x0, r.y0, r.x0, r.y0};
  auto rowCovered = [&](int y) { return OnesFrom(covered[y], r.x0, width) == width; };
  int top = 0, bottom = 0;
  while (r.y0 + top < r.y1 && rowCovered(r.y0 + top)) top++;
  while (r.y1 - 1 - bottom > r.y0 + top && rowCovered(r.y1 - 1 - bottom)) bottom++;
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
