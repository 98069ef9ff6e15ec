// KGraphic: pictures and their drawing calls, turned into draw-list records.
// Platform-free; the backend owns the textures and draws the list.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "kit/graphics.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/regular_file.h"
#include "kit/internal/tga.h"
#include "kit/internal/window_state.h"

// The colour that tints the next plain, blended and warped draws. Starts
// white; every transformed draw (even one that draws nothing), fill and line
// puts it back to white.
static float currentColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

void SetCurrentColor(float r, float g, float b, float a) {
  currentColor[0] = r;
  currentColor[1] = g;
  currentColor[2] = b;
  currentColor[3] = a;
}

static void ResetCurrentColor() { SetCurrentColor(1.0f, 1.0f, 1.0f, 1.0f); }

static void CopyName(char *to, size_t capacity, const char *from) {
  size_t length = std::strlen(from);
  if (length > capacity - 1) length = capacity - 1;
  std::memcpy(to, from, length);
  to[length] = '\0';
}

// Base name of a path, either separator.
static const char *BaseName(const char *path) {
  const char *base = path;
  for (const char *c = path; *c; c++) {
    if (*c == '/' || *c == '\\') base = c + 1;
  }
  return base;
}

static void SetQuad(float *points, float x1, float y1, float x2, float y2) {
  points[0] = x1, points[1] = y1;
  points[2] = x2, points[3] = y1;
  points[4] = x2, points[5] = y2;
  points[6] = x1, points[7] = y2;
}

static void SetColor(float *to, float r, float g, float b, float a) {
  to[0] = r, to[1] = g, to[2] = b, to[3] = a;
}

// A new op for a textured draw of this picture, with the game's arguments.
static DrawOp *AddPictureOp(const KGraphic *picture, DrawOpKind kind, float x1, float y1, float x2,
                            float y2, float dx, float dy) {
  DrawOp *op = DrawListAdd();
  op->kind = kind;
  op->blend = kind == kOpRegion ? kBlendOpaque : picture->alphaBlend ? kBlendNormal : kBlendAdd;
  op->smooth = picture->smooth;
  op->repeat = picture->repeat;
  op->texture = picture->texture;
  op->texWidth = picture->width;
  op->texHeight = picture->height;
  std::memcpy(op->color, currentColor, sizeof op->color);
  std::memcpy(op->tint, currentColor, sizeof op->tint);
  op->rect[0] = x1, op->rect[1] = y1, op->rect[2] = x2, op->rect[3] = y2;
  op->at[0] = dx, op->at[1] = dy;
  op->angle = 0.0f;
  op->zoom = 1.0f;
  op->alpha = 1.0f;
  std::memcpy(op->pic, picture->name, sizeof op->pic);
  return op;
}

// Source points 1..4 of a rectangle, mirrored by the flips.
static void SetSource(DrawOp *op, float x1, float y1, float x2, float y2, bool flipX, bool flipY) {
  if (flipX) std::swap(x1, x2);
  if (flipY) std::swap(y1, y2);
  SetQuad(op->src, x1, y1, x2, y2);
}

static DrawOp *AddUntexturedOp(DrawOpKind kind, float r, float g, float b, float a) {
  DrawOp *op = DrawListAdd();
  std::memset(op, 0, sizeof *op);
  op->kind = kind;
  op->blend = kBlendNormal;
  SetColor(op->color, r, g, b, a);
  std::memcpy(op->tint, currentColor, sizeof op->tint);
  op->zoom = 1.0f;
  op->alpha = a;
  return op;
}

KGraphic::KGraphic() {
  if (!windowState.screenSizeSet)
    BackendShowMessage("error", "KGraphic::SetScreenSize Not Called!");
}

KGraphic::~KGraphic() {
  if (texture == 0) return;
  // Pending ops may still draw this texture.
  if (drawList.count > 0) BackendFlushDraws();
  BackendTextureDestroy(texture);
  texture = 0;
}

uint32_t BackendTextureCreate(const uint8_t *rgba, int width, int height, const char *name) {
  if (!rgba || width <= 0 || height <= 0) return 0;
  uint32_t texture = BackendTextureBegin(width, height, width, height, name);
  if (texture == 0) return 0;
  BackendTextureRows(texture, 0, height, rgba);
  return BackendTextureEnd(texture) ? texture : 0;
}

// Rows of a picture decoded at a time: a quarter of a megabyte of the menu's
// 1024-pixel rows, where the whole picture would be 4 MB beside the driver's
// own copy.
static constexpr int kPictureBandRows = 64;

// The file's pixels into a new texture, a band at a time.
static uint32_t PictureTexture(const char *path, const char *name, int *width, int *height) {
  std::vector<uint8_t> file;
  TgaPicture picture;
  if (!ReadRegularFile(path, kTgaMaxFileBytes, &file) ||
      !TgaCheck(file.data(), file.size(), &picture))
    return 0;
  std::vector<uint8_t> band;
  try {
    band.resize(size_t(picture.width) * std::min(kPictureBandRows, picture.height) * 4);
  } catch (const std::bad_alloc &) {
    // Under a memory limit the picture may not fit: it did not load.
    return 0;
  }
  uint32_t texture = BackendTextureBegin(picture.width, picture.height, picture.usedWidth,
                                         picture.usedHeight, name);
  if (texture == 0) return 0;
  TgaDecodeBands(file.data(), picture, kPictureBandRows, band.data(),
                 [texture](int y, int rows, const uint8_t *rgba) {
                   BackendTextureRows(texture, y, rows, rgba);
                 });
  if (!BackendTextureEnd(texture)) return 0;
  *width = picture.width;
  *height = picture.height;
  return texture;
}

bool KGraphic::LoadPicture(const char *path, bool, bool) {
  if (texture != 0) {
    if (drawList.count > 0) BackendFlushDraws();
    BackendTextureDestroy(texture);
  }
  texture = 0;
  width = height = 0;
  name[0] = '\0';
  if (!path) return false;

  char base[sizeof name];
  CopyName(base, sizeof base, BaseName(path));
  int madeWidth = 0, madeHeight = 0;
  uint32_t made = PictureTexture(path, base, &madeWidth, &madeHeight);
  if (made == 0) return false;
  texture = made;
  width = madeWidth;
  height = madeHeight;
  CopyName(name, sizeof name, base);
  return true;
}

void KGraphic::DrawRegion(float x1, float y1, float x2, float y2, short dx, short dy, bool flipX,
                          bool flipY) {
  if (texture == 0) return;
  DrawOp *op = AddPictureOp(this, kOpRegion, x1, y1, x2, y2, dx, dy);
  SetSource(op, x1, y1, x2, y2, flipX, flipY);
  SetQuad(op->dst, dx, dy, dx + (x2 - x1), dy + (y2 - y1));
}

void KGraphic::DrawRegionAlpha(float x1, float y1, float x2, float y2, short dx, short dy,
                               bool flipX, bool flipY) {
  if (texture == 0) return;
  DrawOp *op = AddPictureOp(this, kOpAlpha, x1, y1, x2, y2, dx, dy);
  SetSource(op, x1, y1, x2, y2, flipX, flipY);
  SetQuad(op->dst, dx, dy, dx + (x2 - x1), dy + (y2 - y1));
}

void KGraphic::DrawRegionTransformed(float x1, float y1, float x2, float y2, short dx, short dy,
                                     float angle, float zoom, float alpha, bool flipX, bool flipY) {
  if (texture == 0 || alpha <= 0.0f || zoom == 0.0f) {
    // The colour goes back to white whether or not anything was drawn.
    ResetCurrentColor();
    return;
  }
  DrawOp *op = AddPictureOp(this, kOpXform, x1, y1, x2, y2, dx, dy);
  SetSource(op, x1, y1, x2, y2, flipX, flipY);
  op->angle = angle;
  op->zoom = zoom;
  op->alpha = alpha;
  SetColor(op->color, 1.0f, 1.0f, 1.0f, alpha);

  // Corners about the centre of the destination, zoomed, then turned
  // counter-clockwise as seen on a screen whose y grows downward.
  float halfW = (x2 - x1) * 0.5f;
  float halfH = (y2 - y1) * 0.5f;
  float centreX = float(dx) + halfW;
  float centreY = float(dy) + halfH;
  float radians = angle * 3.14159265f / 180.0f;
  float c = std::cos(radians), s = std::sin(radians);
  static const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  for (int i = 0; i < 4; i++) {
    float x = corners[i * 2] * halfW * zoom;
    float y = corners[i * 2 + 1] * halfH * zoom;
    op->dst[i * 2] = centreX + x * c + y * s;
    op->dst[i * 2 + 1] = centreY - x * s + y * c;
  }
  ResetCurrentColor();
}

void KGraphic::DrawWarpedRegion(float sx1, float sy1, float sx2, float sy2, float sx3, float sy3,
                                float sx4, float sy4, float dx1, float dy1, float dx2, float dy2,
                                float dx3, float dy3, float dx4, float dy4) {
  if (texture == 0) return;
  DrawOp *op = AddPictureOp(this, kOpWarp, sx1, sy1, sx3, sy3, dx1, dy1);
  const float src[8] = {sx1, sy1, sx2, sy2, sx3, sy3, sx4, sy4};
  const float dst[8] = {dx1, dy1, dx2, dy2, dx3, dy3, dx4, dy4};
  std::memcpy(op->src, src, sizeof src);
  std::memcpy(op->dst, dst, sizeof dst);
}

void KGraphic::SetAlphaBlend(bool normal) { alphaBlend = normal; }
void KGraphic::SetSmoothing(bool linear) { smooth = linear; }
void KGraphic::SetTextureRepeat(bool wrap) { repeat = wrap; }

bool KGraphic::GrabScreen() {
  DrawOp *op = DrawListAdd();
  std::memset(op, 0, sizeof *op);
  op->kind = kOpGrab;
  op->blend = kBlendOpaque;
  op->zoom = 1.0f;
  op->alpha = 1.0f;
  if (!BackendGrabScreen(this)) return false;
  if (name[0] == '\0') CopyName(name, sizeof name, "screen");
  return true;
}

void KGraphic::FillRect(float x1, float y1, float x2, float y2, float r, float g, float b,
                        float a) {
  DrawOp *op = AddUntexturedOp(kOpFill, r, g, b, a);
  op->rect[0] = x1, op->rect[1] = y1, op->rect[2] = x2, op->rect[3] = y2;
  op->at[0] = x1, op->at[1] = y1;
  SetQuad(op->dst, x1, y1, x2, y2);
  ResetCurrentColor();
}

void KGraphic::DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b,
                        float a) {
  DrawOp *op = AddUntexturedOp(kOpLine, r, g, b, a);
  op->at[0] = x1, op->at[1] = y1;
  op->dst[0] = x1, op->dst[1] = y1;
  op->dst[2] = x2, op->dst[3] = y2;
  op->dst[4] = x2, op->dst[5] = y2;
  op->dst[6] = x1, op->dst[7] = y1;
  ResetCurrentColor();
}
