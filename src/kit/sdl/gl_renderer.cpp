// The frame's draw list through OpenGL 2.1 fixed function. Every record
// becomes two triangles (a line two vertices) in one static vertex array; a
// run of records that share texture, blend, filtering, wrap and primitive is
// one glDrawArrays over client arrays, so a frame of thousands of sprites
// goes out in a few dozen calls. GL state is changed only when it differs
// from what is set. The vertices and the rule for which records share a
// batch are gl_batches.cpp's, shared with the browser's WebGL path; the cuts
// for llvmpipe's pixel fill (opaque runs, hidden pixels, texel-exact draws
// taken nearest, white batches replacing) are this file's own.
//
// At scale 1 the frame is drawn straight into the window. Larger, it is
// drawn at 480 by 480 into an offscreen framebuffer and shown scaled with
// nearest sampling at the flip, so every pixel of the game becomes a crisp
// block and smoothed pictures look as they do at scale 1.
#include "kit/internal/gl_renderer.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "kit/graphics.h"
#include "kit/internal/backend.h"
#include "kit/internal/frame_repeat.h"
#include "kit/internal/gl_batches.h"
#include "kit/internal/hidden_pixels.h"
#include "kit/internal/sdl_window.h"
#include "kit/internal/window_fit.h"

GlRendererStats glRendererStats;
bool glRendererDrawsHidden;

static GlVertex vertices[kGlMaxVertices];

// What a texture's filtering and wrap are set to, so a batch sets them only
// when they change, and how it is laid out. One record per live texture,
// found by its GL name: drivers need not reuse freed names (Mesa counts on
// for the whole run), so a name is no index. A texture without a record
// (more live than the pool holds) has its sampling set at every bind and is
// never taken for opaque.
struct GlTexture {
  GLuint name;        // the texture this record is about, 0 for a free slot
  uint8_t known;      // smooth and repeat hold the texture's real state
  uint8_t smooth;     // GL_LINEAR, else GL_NEAREST
  uint8_t repeat;     // GL_REPEAT, else GL_CLAMP_TO_EDGE
  uint8_t flipped;    // rows bottom-up (a screen grab)
  uint8_t allOpaque;  // every texel has alpha 255 (a grab, an opaque picture)
  int width, height;  // in texels, for the opacity map
  // The picture is stored as a rectangle texture of its used box and a
  // border of transparent black, addressed in texels (see
  // BackendTextureBegin); else as a 2D texture of the whole picture.
  uint8_t rectangle;
  int storedWidth, storedHeight;  // the texels the texture holds
};
static constexpr int kTextureSlots = 256;
static GlTexture textures[kTextureSlots];
// Slots at and above this index are free, so a lookup scans only the few
// live pictures.
static int texturesInUse;

// Where a picture is fully opaque, by blocks of texels: a summed-area table
// of the blocks holding any texel below alpha 255, made once at load. A
// normally blended draw that samples only opaque texels at full vertex alpha
// looks exactly as an opaque one, and llvmpipe draws it without reading the
// frame back.
static constexpr int kOpacityBlock = 8;
static std::vector<int32_t> seeThroughBlocks[kTextureSlots];

// Framebuffer objects: GL 3.0 and ARB_framebuffer_object name them without
// a suffix, the older EXT_framebuffer_object with one; same constants.
struct GlFramebufferCalls {
  PFNGLGENFRAMEBUFFERSPROC gen;
  PFNGLDELETEFRAMEBUFFERSPROC remove;
  PFNGLBINDFRAMEBUFFERPROC bind;
  PFNGLFRAMEBUFFERTEXTURE2DPROC attach;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC status;
};
static GlFramebufferCalls fbCalls;

// The GL state as last set. blendOn and blendFunc start unknown so the first
// batch sets them.
struct GlState {
  bool ready;
  GLuint white;  // 1x1 white texture of fills and the fade
  GLuint line;   // a line's cross-section (kGlLineTexels), filtered
  GLuint bound;  // texture bound to unit 0
  int blend;     // DrawBlend in force, -1 unknown
  bool viewSet;  // the projection and viewport below are in force
  Viewport view;
  int viewDrawableHeight;
  bool offscreenFailed;  // the offscreen frame could not be made: draw scaled
  GLuint frameBuffer;    // the offscreen frame, 0 until a scale above 1 needs it
  GLuint frameTexture;   // its colour, 480 by 480
  bool offscreen;        // the frame is being drawn into frameBuffer
  int texEnv;            // GL_TEXTURE_ENV_MODE in force
  bool software;         // the renderer draws on the CPU (llvmpipe and the like)
  bool rectangles;       // pictures may be stored as rectangle textures
  bool rectangleOn;      // GL_TEXTURE_RECTANGLE is enabled (the bound texture is one)
  // Bytes of the textures deleted since their storage was last let go (a
  // texture without a record counts as large); reset by the letting go.
  size_t deletedBytes;
  // The picture between BackendTextureBegin and End (one at a time), its
  // size and the texels stored of it, for the rows' uploads whether or not
  // it has a record; 0 otherwise.
  GLuint loading;
  int loadingWidth, loadingHeight;
  int loadingStoredWidth, loadingStoredHeight;
  GLenum loadingTarget;
};
static GlState gl;

bool GlRendererReady() { return gl.ready; }

static GlTexture *TextureInfo(GLuint name) {
  if (name == 0) return nullptr;
  for (int i = 0; i < texturesInUse; i++) {
    if (textures[i].name == name) return &textures[i];
  }
  return nullptr;
}

static std::vector<int32_t> &SeeThroughBlocks(const GlTexture *info) {
  return seeThroughBlocks[info - textures];
}

// A fresh record for a texture just made (or remade): its own if it has
// one, else the first free slot. Null when every slot is taken.
static GlTexture *NewTextureInfo(GLuint name) {
  GlTexture *info = TextureInfo(name);
  for (int i = 0; !info && i < kTextureSlots; i++) {
    if (textures[i].name == 0) info = &textures[i];
  }
  if (!info) return nullptr;
  *info = GlTexture{};
  info->name = name;
  SeeThroughBlocks(info).clear();
  int slot = int(info - textures);
  if (slot >= texturesInUse) texturesInUse = slot + 1;
  return info;
}

// A record for a picture of the frame (the offscreen frame, a grab): GL's
// rows bottom-up, every texel opaque, 480 by 480 stored `side` texels wide.
static void SetFramePictureInfo(GlTexture *info, int side) {
  info->flipped = 1;
  info->allOpaque = 1;
  info->width = info->height = kPictureSize;
  info->storedWidth = info->storedHeight = side;
}

static void FreeTextureInfo(GLuint name) {
  GlTexture *info = TextureInfo(name);
  if (!info) return;
  *info = GlTexture{};
  SeeThroughBlocks(info).clear();
  while (texturesInUse > 0 && textures[texturesInUse - 1].name == 0) texturesInUse--;
}

// The opacity map is made as the picture's rows arrive: first a flag per
// block holding a see-through texel, then, once every row is in, the sums.
static void OpacityBegin(GLuint name, int width, int height) {
  GlTexture *info = TextureInfo(name);
  if (!info) return;
  info->width = width;
  info->height = height;
  int bw = (width + kOpacityBlock - 1) / kOpacityBlock;
  int bh = (height + kOpacityBlock - 1) / kOpacityBlock;
  SeeThroughBlocks(info).assign(size_t(bw + 1) * (bh + 1), 0);
}

static void OpacityRows(GLuint name, int y0, int rows, const uint8_t *rgba) {
  GlTexture *info = TextureInfo(name);
  if (!info || info->width <= 0) return;
  std::vector<int32_t> &sat = SeeThroughBlocks(info);
  const int width = info->width, bw = (width + kOpacityBlock - 1) / kOpacityBlock;
  for (int y = y0; y < y0 + rows && y < info->height; y++) {
    const uint8_t *texel = rgba + size_t(y - y0) * width * 4;
    int32_t *flags = &sat[size_t(y / kOpacityBlock + 1) * (bw + 1) + 1];
    for (int x = 0; x < width; x++) {
      if (texel[x * 4 + 3] != 255) flags[x / kOpacityBlock] = 1;
    }
  }
}

static void OpacityEnd(GLuint name) {
  GlTexture *info = TextureInfo(name);
  if (!info || info->width <= 0) return;
  std::vector<int32_t> &sat = SeeThroughBlocks(info);
  const int bw = (info->width + kOpacityBlock - 1) / kOpacityBlock;
  const int bh = (info->height + kOpacityBlock - 1) / kOpacityBlock;
  int seeThrough = 0;
  for (int by = 0; by < bh; by++) {
    int rowSum = 0;
    for (int bx = 0; bx < bw; bx++) {
      int32_t &cell = sat[size_t(by + 1) * (bw + 1) + bx + 1];
      rowSum += cell;
      seeThrough += cell;
      cell = sat[size_t(by) * (bw + 1) + bx + 1] + rowSum;
    }
  }
  info->allOpaque = seeThrough == 0;
  if (info->allOpaque) sat.clear();
}

// Whether every texel a draw of these source points can sample, a texel of
// margin for filtering included, is opaque. A draw that samples only its
// own texels (ownTexels: each pixel centre on a texel centre, where even
// filtering reads that texel alone) needs no margin.
static bool SourceOpaque(GLuint name, const float *src, bool repeat, bool ownTexels) {
  const GlTexture *info = TextureInfo(name);
  if (!info) return false;
  if (info->allOpaque) return true;
  const std::vector<int32_t> &sat = SeeThroughBlocks(info);
  if (sat.empty() || info->width <= 0) return false;
  float minX = src[0], maxX = src[0], minY = src[1], maxY = src[1];
  for (int i = 1; i < 4; i++) {
    minX = std::fmin(minX, src[i * 2]), maxX = std::fmax(maxX, src[i * 2]);
    minY = std::fmin(minY, src[i * 2 + 1]), maxY = std::fmax(maxY, src[i * 2 + 1]);
  }
  int margin = ownTexels ? 0 : 1;
  int x0 = int(std::floor(minX)) - margin, x1 = int(std::ceil(maxX)) + margin;
  int y0 = int(std::floor(minY)) - margin, y1 = int(std::ceil(maxY)) + margin;
  if (x0 < 0 || y0 < 0 || x1 > info->width || y1 > info->height) {
    // Past the edge a wrapping picture shows its other side; a clamped one
    // repeats its edge texels, which the clamped box covers.
    if (repeat && (minX < 0 || minY < 0 || maxX > info->width || maxY > info->height)) {
      return false;
    }
    x0 = x0 < 0 ? 0 : x0, y0 = y0 < 0 ? 0 : y0;
    x1 = x1 > info->width ? info->width : x1, y1 = y1 > info->height ? info->height : y1;
    if (x0 >= x1 || y0 >= y1) return false;
  }
  int bw = (info->width + kOpacityBlock - 1) / kOpacityBlock;
  int bx0 = x0 / kOpacityBlock, bx1 = (x1 + kOpacityBlock - 1) / kOpacityBlock;
  int by0 = y0 / kOpacityBlock, by1 = (y1 + kOpacityBlock - 1) / kOpacityBlock;
  auto at = [&](int bx, int by) { return sat[size_t(by) * (bw + 1) + bx]; };
  return at(bx1, by1) - at(bx0, by1) - at(bx1, by0) + at(bx0, by0) == 0;
}

// Whether a unit of the picture is one pixel of what is drawn into: the
// offscreen frame, or the window at scale 1.
static bool DrawingUnscaled() { return gl.offscreen || sdlWindow.viewport.size == kPictureSize; }

// A draw that puts each texel on exactly one pixel, centre on centre: an
// axis-aligned rectangle of whole coordinates at the picture's own size,
// with the picture unscaled on the drawable. Linear filtering there gives
// each texel exactly, so it is drawn with nearest sampling, the same pixels
// for less work.
static bool TexelExact(const DrawOp &op) {
  if (!DrawingUnscaled()) return false;
  const float *d = op.dst, *s = op.src;
  bool rectangle = d[0] == d[6] && d[2] == d[4] && d[1] == d[3] && d[5] == d[7] && s[0] == s[6] &&
                   s[2] == s[4] && s[1] == s[3] && s[5] == s[7];
  if (!rectangle) return false;
  for (int i = 0; i < 8; i++) {
    if (d[i] != std::floor(d[i]) || s[i] != std::floor(s[i])) return false;
  }
  return std::fabs(d[2] - d[0]) == std::fabs(s[2] - s[0]) &&
         std::fabs(d[5] - d[1]) == std::fabs(s[5] - s[1]);
}

// Whether a draw samples exactly the texels of its source rectangle, one to
// a pixel: an axis-aligned rectangle at the picture's own size on whole
// coordinates, so every pixel centre falls on a texel centre (filtered or
// not). While every hidden pixel is drawn, the wider look at the texels
// around it is kept, as it always was.
static bool SamplesOwnTexels(const DrawOp &op) {
  PixelRect rect;
  return !glRendererDrawsHidden && DrawingUnscaled() && HiddenPixelRect(op, &rect);
}

// Pixels of the rectangle around a draw's destination. Up to kFlexibleArea
// (one 64 by 64 tile of llvmpipe's) a draw may take a dearer state to stay
// in its batch.
static constexpr float kFlexibleArea = 4096.0f;
static float DestinationArea(const DrawOp &op) {
  float minX = op.dst[0], maxX = op.dst[0], minY = op.dst[1], maxY = op.dst[1];
  for (int i = 1; i < 4; i++) {
    minX = std::fmin(minX, op.dst[i * 2]), maxX = std::fmax(maxX, op.dst[i * 2]);
    minY = std::fmin(minY, op.dst[i * 2 + 1]), maxY = std::fmax(maxY, op.dst[i * 2 + 1]);
  }
  return (maxX - minX) * (maxY - minY);
}

static GLenum TargetOf(const GlTexture *info) {
  return info && info->rectangle ? GL_TEXTURE_RECTANGLE : GL_TEXTURE_2D;
}

// Binds a texture to its own target and enables that target, so draws
// sample it: fixed function takes a rectangle texture over a 2D one while
// both are enabled.
static void BindTexture(GLuint name) {
  // The target was enabled when the texture was bound.
  if (gl.bound == name) return;
  const GlTexture *info = TextureInfo(name);
  const bool rectangle = info && info->rectangle;
  if (rectangle != gl.rectangleOn) {
    if (rectangle) {
      glEnable(GL_TEXTURE_RECTANGLE);
    } else {
      glDisable(GL_TEXTURE_RECTANGLE);
    }
    gl.rectangleOn = rectangle;
  }
  glBindTexture(TargetOf(info), name);
  gl.bound = name;
}

// A rectangle texture cannot wrap: a picture stored as its used box that
// is asked to repeat becomes a 2D texture of the whole picture, under the
// same name, the rest transparent black as it was in the file, before the
// first such draw of it is put in a batch. Its sampling is set afresh.
static void StoreWhole(GlTexture *info) {
  const int w = info->width, h = info->height;
  const int sw = info->storedWidth, sh = info->storedHeight;
  std::vector<uint8_t> box(size_t(sw) * sh * 4), whole(size_t(w) * h * 4, 0);
  BindTexture(info->name);
  glGetTexImage(GL_TEXTURE_RECTANGLE, 0, GL_RGBA, GL_UNSIGNED_BYTE, box.data());
  for (int y = 0; y < sh; y++) {
    std::copy_n(&box[size_t(y) * sw * 4], size_t(sw) * 4, &whole[size_t(y) * w * 4]);
  }
  GLuint name = info->name;
  glDeleteTextures(1, &name);
  info->rectangle = 0;
  info->known = 0;
  info->storedWidth = w;
  info->storedHeight = h;
  // A compatibility context makes a new texture for a name bound unused.
  gl.bound = 0;
  BindTexture(name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, whole.data());
  gl.deletedBytes += box.size();
}

// Filtering and wrap of the bound texture.
static void SetSampling(GLuint name, bool smooth, bool repeat) {
  GlTexture *info = TextureInfo(name);
  const GLenum target = TargetOf(info);
  if (!info || !info->known || info->smooth != smooth) {
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
  }
  if (!info || !info->known || info->repeat != repeat) {
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
  }
  if (info) {
    info->known = 1;
    info->smooth = smooth;
    info->repeat = repeat;
  }
}

// The white and line textures: made at the start with their sampling, kept
// to the end.
static bool IsOwnTexture(GLuint name) { return name == gl.white || name == gl.line; }

// One of the renderer's own textures, a row of texels, clamped; left bound.
static GLuint MakeOwnTexture(const uint8_t *texels, int width, GLint filter) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  gl.bound = name;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return name;
}

static void SetBlend(int blend) {
  if (gl.blend == blend) return;
  if (blend == kBlendOpaque) {
    glDisable(GL_BLEND);
  } else {
    if (gl.blend == kBlendOpaque || gl.blend < 0) glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, blend == kBlendAdd ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  }
  gl.blend = blend;
}

static void DrawBatch(const GlBatch &batch) {
  if (batch.count == 0) return;
  const GlDrawKey &key = batch.key;
  BindTexture(key.texture);
  if (!IsOwnTexture(key.texture)) SetSampling(key.texture, key.smooth, key.repeat);
  SetBlend(key.blend);
  // A white batch's texel alone is the colour: the texture replaces rather
  // than modulates, the same pixels for one multiply a pixel less.
  int texEnv = batch.white && !glRendererDrawsHidden ? GL_REPLACE : GL_MODULATE;
  if (gl.texEnv != texEnv) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, texEnv);
    gl.texEnv = texEnv;
  }
  glDrawArrays(batch.strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, batch.first, batch.count);
  glRendererStats.vertices += batch.count;
  glRendererStats.drawCalls++;
}

// Pictures are large blocks: ours while they load, the driver's copy of
// each texture for as long as it lives. glibc's allocator maps such a block
// from the kernel on its own and gives it back when it is freed, but once
// one is freed it raises that size past it and carves later ones out of its
// heap, which it keeps: the game's pictures, freed when a game ends, stayed
// resident under the menu's (8 MB). Held at 256 KB, every picture's pixels
// go back when the picture goes.
static void KeepLargeBlocksApart() {
#ifdef __GLIBC__
  static bool done = false;
  if (!done) mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  done = true;
#endif
}

bool GlRendererInit() {
  KeepLargeBlocksApart();
  gl = GlState{};
  gl.blend = -1;
  for (GlTexture &t : textures) t = GlTexture{};
  texturesInUse = 0;

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  gl.texEnv = GL_MODULATE;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);

  // The array never moves, so the pointers are set once for the whole run.
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(2, GL_FLOAT, sizeof(GlVertex), &vertices[0].x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(GlVertex), &vertices[0].u);
  glColorPointer(4, GL_FLOAT, sizeof(GlVertex), &vertices[0].r);

  const uint8_t white[4] = {255, 255, 255, 255};
  gl.white = MakeOwnTexture(white, 1, GL_NEAREST);
  // Lines are anti-aliased through this texture rather than GL_LINE_SMOOTH:
  // on llvmpipe smoothed lines take a stage of their own, whose shaders
  // took 0.7 MB at the first warp-in and kept it.
  gl.line = MakeOwnTexture(kGlLineTexels, kGlLineTexelCount, GL_LINEAR);

  // The window starts black rather than with whatever the buffer held.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  gl.software = IsSoftwareRenderer(reinterpret_cast<const char *>(glGetString(GL_RENDERER)));
  const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  const bool gl31 = version && (version[0] > '3' || (version[0] == '3' && version[2] >= '1'));
  gl.rectangles = gl.software && (gl31 || SDL_GL_ExtensionSupported("GL_ARB_texture_rectangle"));
  gl.ready = glGetError() == GL_NO_ERROR;
  glRendererStats = GlRendererStats{};
  return gl.ready;
}

static bool LoadFramebufferCalls() {
  fbCalls = GlFramebufferCalls{};
  const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  bool core = (version && version[0] >= '3' && version[0] <= '9' && version[1] == '.') ||
              SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
  const char *suffix = core ? "" : "EXT";
  if (!core && !SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object")) return false;
  auto load = [suffix](const char *name) {
    char full[64];
    SDL_snprintf(full, sizeof full, "%s%s", name, suffix);
    return SDL_GL_GetProcAddress(full);
  };
  fbCalls.gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(load("glGenFramebuffers"));
  fbCalls.remove = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(load("glDeleteFramebuffers"));
  fbCalls.bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(load("glBindFramebuffer"));
  fbCalls.attach = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(load("glFramebufferTexture2D"));
  fbCalls.status =
      reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(load("glCheckFramebufferStatus"));
  return fbCalls.gen && fbCalls.remove && fbCalls.bind && fbCalls.attach && fbCalls.status;
}

// The 480 by 480 offscreen frame, made the first time a scale above 1 asks
// for it. False (for the rest of the run) when this GL cannot make one; the
// frame is then drawn straight at scale, still whole, only less crisp.
static bool MakeOffscreenFrame() {
  if (gl.frameBuffer) return true;
  if (gl.offscreenFailed) return false;
  gl.offscreenFailed = true;
  if (!LoadFramebufferCalls()) return false;
  while (glGetError() != GL_NO_ERROR) {}
  glGenTextures(1, &gl.frameTexture);
  if (!gl.frameTexture) return false;
  BindTexture(gl.frameTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPictureSize, kPictureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  // Every texel is written each frame.
  if (GlTexture *info = NewTextureInfo(gl.frameTexture)) SetFramePictureInfo(info, kPictureSize);
  SetSampling(gl.frameTexture, false, false);
  fbCalls.gen(1, &gl.frameBuffer);
  fbCalls.bind(GL_FRAMEBUFFER, gl.frameBuffer);
  fbCalls.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl.frameTexture, 0);
  bool complete = fbCalls.status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  fbCalls.bind(GL_FRAMEBUFFER, 0);
  if (!complete || glGetError() != GL_NO_ERROR) {
    fbCalls.remove(1, &gl.frameBuffer);
    FreeTextureInfo(gl.frameTexture);
    glDeleteTextures(1, &gl.frameTexture);
    if (gl.bound == gl.frameTexture) gl.bound = 0;
    gl.frameBuffer = gl.frameTexture = 0;
    return false;
  }
  gl.offscreenFailed = false;
  return true;
}

static void ForgetKeptGrab();

void GlRendererShutdown() {
  if (!gl.ready) return;
  ForgetKeptGrab();
  if (gl.white) glDeleteTextures(1, &gl.white);
  if (gl.line) glDeleteTextures(1, &gl.line);
  if (gl.frameBuffer) {
    fbCalls.bind(GL_FRAMEBUFFER, 0);
    fbCalls.remove(1, &gl.frameBuffer);
    FreeTextureInfo(gl.frameTexture);
    glDeleteTextures(1, &gl.frameTexture);
  }
  gl = GlState{};
}

bool GlRendererOffscreen() { return gl.offscreen; }

// Where the picture lies in what is drawn into, in GL's bottom-up pixels.
static void PictureArea(int *x, int *bottom, int *size) {
  const Viewport &v = sdlWindow.viewport;
  if (gl.offscreen) {
    *x = *bottom = 0;
    *size = kPictureSize;
  } else {
    *x = v.x;
    *bottom = sdlWindow.drawableHeight - v.y - v.size;
    *size = v.size;
  }
}

void GlRendererResetView() {
  if (!gl.ready) return;
  const Viewport &v = sdlWindow.viewport;
  // Nothing else touches the matrices: a view that is already set stays.
  if (gl.viewSet && gl.view.x == v.x && gl.view.y == v.y && gl.view.size == v.size &&
      gl.viewDrawableHeight == sdlWindow.drawableHeight) {
    return;
  }
  // The window's picture moved or changed size: it must be drawn again.
  FrameForget();
  gl.viewSet = true;
  gl.view = v;
  gl.viewDrawableHeight = sdlWindow.drawableHeight;
  bool offscreen = v.size != kPictureSize && MakeOffscreenFrame();
  if (offscreen != gl.offscreen) fbCalls.bind(GL_FRAMEBUFFER, offscreen ? gl.frameBuffer : 0);
  gl.offscreen = offscreen;
  int x, bottom, size;
  PictureArea(&x, &bottom, &size);
  glViewport(x, bottom, size, size);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kPictureSize, kPictureSize, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Whether a record is drawn without blending: its blend says so, or it is
// normally blended at full vertex alpha over opaque texels only.
static bool DrawnOpaque(const DrawOp &op) {
  bool untextured = op.kind == kOpFill || op.kind == kOpLine;
  if (op.kind == kOpGrab || op.kind == kOpLine) return false;
  if (!untextured && (op.texture == 0 || op.texWidth <= 0 || op.texHeight <= 0)) return false;
  if (op.blend == kBlendOpaque) return true;
  return op.blend == kBlendNormal && op.color[3] >= 1.0f &&
         (untextured || SourceOpaque(op.texture, op.src, op.repeat, SamplesOwnTexels(op)));
}

// A large draw part of which later opaque draws of the same list cover
// wholly, and the rectangle of it still to draw.
struct CoveredDraw {
  int op;
  PixelRect rest;
};
static constexpr int kMaxCoveredDraws = 4;
// Below this many pixels a draw is not worth the look.
static constexpr int kCoverableArea = 128 * 128;

// Finds the covered draws of a list; returns how many went into `found`.
static int FindCoveredDraws(const DrawOp *ops, int count, CoveredDraw *found) {
  if (glRendererDrawsHidden || !DrawingUnscaled()) return 0;
  int n = 0;
  for (int i = 0; i < count && n < kMaxCoveredDraws; i++) {
    const DrawOp &op = ops[i];
    if (op.kind == kOpFill || op.kind == kOpLine || op.kind == kOpGrab || op.texture == 0) continue;
    PixelRect r;
    if (!HiddenPixelRect(op, &r) || (r.x1 - r.x0) * (r.y1 - r.y0) < kCoverableArea) continue;
    bool begun = false;
    for (int j = i + 1; j < count; j++) {
      const DrawOp &later = ops[j];
      float minX = later.dst[0], maxX = later.dst[0], minY = later.dst[1], maxY = later.dst[1];
      for (int c = 1; c < 4; c++) {
        minX = std::fmin(minX, later.dst[c * 2]), maxX = std::fmax(maxX, later.dst[c * 2]);
        minY = std::fmin(minY, later.dst[c * 2 + 1]), maxY = std::fmax(maxY, later.dst[c * 2 + 1]);
      }
      if (maxX <= r.x0 || minX >= r.x1 || maxY <= r.y0 || minY >= r.y1) continue;
      if (!DrawnOpaque(later)) continue;
      if (!begun) HiddenCoverBegin(r);
      begun = true;
      HiddenCoverQuad(later.dst);
    }
    if (!begun) continue;
    PixelRect rest = HiddenCoverRemainder(r);
    if (rest.x0 == r.x0 && rest.y0 == r.y0 && rest.x1 == r.x1 && rest.y1 == r.y1) continue;
    found[n++] = CoveredDraw{i, rest};
  }
  return n;
}

static bool SameVertex(const GlVertex &a, const GlVertex &b) {
  return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.r == b.r && a.g == b.g &&
         a.b == b.b && a.a == b.a;
}

// Quads as triangle strips: a grid of cells drawn row by row, where each
// cell's points 1 and 2 are the last one's 4 and 3 (the menu's ripple),
// costs two vertices a cell instead of six. A quad's triangles 1-2-3 and
// 1-3-4 are the strip's 2-1-3 and 1-3-4; the rasterizer takes a triangle's
// first two points in the order that turns it counter-clockwise, so each is
// set up from the same points in the same order as before: the same
// pixels. A quad that does not continue the strip joins it through
// triangles of no area, which draw nothing, at six vertices as before.
struct StripState {
  int lastQuad;  // first vertex of the batch's last record, a quad as two
                 // triangles; -1 when there is none
};

// Puts a record's six triangle vertices `quad` into the batch at `used`,
// into its strip where there is one or where it continues the last quad;
// returns how many vertices went in.
static int PutStripped(GlBatch *batch, StripState *strip, int used, const GlVertex *quad) {
  // Points 1 to 4 of the quad.
  const GlVertex &p1 = quad[0], &p2 = quad[1], &p3 = quad[2], &p4 = quad[5];
  GlVertex *at = &vertices[used];
  if (batch->strip) {
    if (SameVertex(at[-2], p2) && SameVertex(at[-1], p1)) {
      at[0] = p3, at[1] = p4;
      return 2;
    }
    // Through the last vertex and this quad's first: four triangles of no
    // area.
    at[0] = at[-1], at[1] = p2, at[2] = p2, at[3] = p1, at[4] = p3, at[5] = p4;
    return 6;
  }
  const int last = strip->lastQuad;
  strip->lastQuad = used;
  if (last < 0 || last != used - 6 || !SameVertex(vertices[last + 2], p2) ||
      !SameVertex(vertices[last + 5], p1)) {
    for (int i = 0; i < 6; i++) at[i] = quad[i];
    return 6;
  }
  strip->lastQuad = -1;
  // The last quad begins the strip, in a batch of its own from there.
  if (batch->first < last) {
    GlBatch before = *batch;
    before.count = last - batch->first;
    DrawBatch(before);
    const GlVertex &c = vertices[last];
    batch->first = last;
    batch->count = 6;
    batch->anySmooth = batch->anyBlend = 0;
    batch->white = c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f;
  }
  const GlVertex q1 = vertices[last], q2 = vertices[last + 1], q3 = vertices[last + 2],
                 q4 = vertices[last + 5];
  vertices[last] = q2, vertices[last + 1] = q1, vertices[last + 2] = q3, vertices[last + 3] = q4;
  batch->count -= 2;
  batch->strip = 1;
  vertices[last + 4] = p3, vertices[last + 5] = p4;
  return 0;
}

// The corners of the whole picture, as a record's points 1..4.
static constexpr float kSide = kPictureSize;
static const float kWholePicture[8] = {0, 0, kSide, 0, kSide, kSide, 0, kSide};

// A record drawing the whole of a 480 by 480 texture over the whole
// picture, opaque, unfiltered: one of the renderer's own.
static DrawOp WholePictureRecord(GLuint texture) {
  DrawOp op{};
  op.kind = kOpRegion;
  op.blend = kBlendOpaque;
  op.texture = texture;
  op.texWidth = op.texHeight = kPictureSize;
  std::memcpy(op.src, kWholePicture, sizeof kWholePicture);
  std::memcpy(op.dst, kWholePicture, sizeof kWholePicture);
  for (float &c : op.color) c = 1.0f;
  return op;
}

// Draws records as the game gave them: no grab kept as draws among them.
static void DrawRecords(const DrawOp *ops, int count) {
  if (!gl.ready || count <= 0) return;
  CoveredDraw covered[kMaxCoveredDraws];
  int coveredCount = FindCoveredDraws(ops, count, covered);
  int nextCovered = 0;

  GlBatch batch{};
  StripState strip{-1};
  int used = 0;
  for (int i = 0; i < count; i++) {
    const DrawOp &op = ops[i];
    if (!GlDrawsSomething(op)) continue;
    bool untextured = op.kind == kOpFill || op.kind == kOpLine;
    GlTexture *info = untextured ? nullptr : TextureInfo(op.texture);
    if (info && info->rectangle && op.repeat) {
      // The records of it before went in addressed in texels.
      DrawBatch(batch);
      batch = GlBatch{};
      strip.lastQuad = -1;
      StoreWhole(info);
    }

    GlDrawKey key = GlKeyOf(op, gl.white, gl.line);
    bool exact = key.smooth && !untextured && TexelExact(op);
    if (exact) key.smooth = 0;
    bool opaque =
        key.blend == kBlendNormal && op.color[3] >= 1.0f && op.kind != kOpLine &&
        (untextured || SourceOpaque(key.texture, op.src, key.repeat, SamplesOwnTexels(op)));
    if (opaque) key.blend = kBlendOpaque;
    // A small draw that looks the same either way goes with the batch it
    // meets rather than split it (a sprite at its own size among turned
    // ones): a draw call costs more than its few pixels. A large one keeps
    // the cheaper state.
    bool small = DestinationArea(op) <= kFlexibleArea;
    bool anySmooth = exact && small, anyBlend = opaque && small;
    if (!GlBatchJoin(&batch, key, anySmooth, anyBlend)) {
      DrawBatch(batch);
      batch = GlBatchBegin(used, key, anySmooth, anyBlend);
      strip.lastQuad = -1;
    }

    const float *src = op.src, *dst = op.dst;
    float partSrc[8], partDst[8];
    GlTexAddress address = kTexUnit;
    if (!untextured) {
      // Only the pixels that can show: the draw less its transparent
      // margins and less what later opaque draws cover.
      PixelRect whole;
      if (!glRendererDrawsHidden && HiddenPixelRect(op, &whole)) {
        PixelRect part = whole;
        bool shows = HiddenTrimMargins(op, &part);
        while (nextCovered < coveredCount && covered[nextCovered].op < i) nextCovered++;
        if (shows && nextCovered < coveredCount && covered[nextCovered].op == i) {
          const PixelRect &rest = covered[nextCovered].rest;
          part.x0 = part.x0 > rest.x0 ? part.x0 : rest.x0;
          part.y0 = part.y0 > rest.y0 ? part.y0 : rest.y0;
          part.x1 = part.x1 < rest.x1 ? part.x1 : rest.x1;
          part.y1 = part.y1 < rest.y1 ? part.y1 : rest.y1;
          shows = part.x0 < part.x1 && part.y0 < part.y1;
        }
        int wholeArea = (whole.x1 - whole.x0) * (whole.y1 - whole.y0);
        if (!shows) {
          glRendererStats.hiddenPixels += wholeArea;
          glRendererStats.ops++;
          continue;
        }
        glRendererStats.hiddenPixels += wholeArea - (part.x1 - part.x0) * (part.y1 - part.y0);
        if (part.x0 != whole.x0 || part.y0 != whole.y0 || part.x1 != whole.x1 ||
            part.y1 != whole.y1) {
          HiddenSubQuad(op, whole, part, partSrc, partDst);
          src = partSrc, dst = partDst;
        }
      }
      address = !info             ? kTexUnit
                : info->rectangle ? kTexTexels
                : info->flipped   ? kTexUnitFlipped
                                  : kTexUnit;
    }
    int added;
    if (glRendererDrawsHidden) {
      added = GlPutRecord(&vertices[used], op, src, dst, address);
    } else {
      GlVertex quad[6];
      GlPutRecord(quad, op, src, dst, address);
      added = PutStripped(&batch, &strip, used, quad);
      // The last quad's six vertices became the strip's four.
      if (added == 0) used -= 2, added = 2;
    }
    used += added;
    GlBatchAdd(&batch, added, op.color);
    glRendererStats.ops++;
  }
  DrawBatch(batch);
}

// The grab reads the frame through a buffer this large: small enough to come
// from the heap the game already has.
static constexpr int kGrabBandBytes = 64 * 1024;

// Reads the picture at (x, bottom), size pixels wide, of what is drawn into
// (the offscreen frame, or the back buffer at the drawable's resolution)
// into `texture`, made anew. GL rows run bottom-up, which the flipped flag
// undoes when the picture is drawn. Read back and uploaded as any picture
// is, rather than copied on the GPU side: on llvmpipe a copy between the
// frame's format and a texture's is a draw of its own, whose shaders LLVM
// compiles at the first pause, touching 2.4 MB more of its library and
// heap; a picture made this way draws with the shaders the game's pictures
// already have. The window has no alpha, so its texels read back opaque.
//
// A band of rows at a time goes straight into the texture: the whole frame
// read first would be a second copy of the picture (0.9 MB at 480 by 480)
// alive next to the texture.
static void ReadPicture(GLuint texture, int x, int bottom, int size, bool smooth, bool repeat) {
  const int bandRows = std::clamp(kGrabBandBytes / (size * 4), 1, size);
  std::vector<uint8_t> band(size_t(size) * bandRows * 4);
  GlTexture *info = nullptr;
  for (int row = 0; row < size; row += bandRows) {
    const int rows = std::min(bandRows, size - row);
    glReadPixels(x, bottom + row, size, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    if (row == 0) {
      // Bound only after the first read, and complete before the next: a
      // texture bound with no texels or sampling yet changes the
      // fixed-function state, and a read brings the state up to date, so
      // Mesa built (and kept, 0.4 MB) a program for a texture unit left
      // empty.
      BindTexture(texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      info = NewTextureInfo(texture);
      HiddenForgetPicture(texture);
      SetSampling(texture, smooth, repeat);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, size, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
  }
  if (info) SetFramePictureInfo(info, size);
}

// A screen grab kept as the records that drew it rather than as its pixels:
// the pause's picture of the backdrop would otherwise hold a texture as
// large as the frame (1 MB in llvmpipe) for as long as the game is paused.
// It is kept so only when those records cover the whole picture with opaque
// pixels, so that what they draw does not depend on what lay under them:
// drawn again, they give the grab's pixels exactly. Drawing the grab whole
// over its own place at full colour draws them again; any other draw of
// it, or a picture they use going away, first makes its texels, once. One
// grab at a time is kept so; any other is read back at once.
struct KeptGrab {
  GLuint texture = 0;       // the grab's picture, 0 when none is kept
  std::vector<DrawOp> ops;  // the frame's records before the grab
};
static KeptGrab kept;

static void ForgetKeptGrab() {
  kept.texture = 0;
  std::vector<DrawOp>().swap(kept.ops);
}

static bool KeptGrabUses(GLuint texture) {
  for (const DrawOp &op : kept.ops) {
    if (op.texture == texture) return true;
  }
  return false;
}

// Whether records cover the whole picture with opaque pixels.
static bool CoverPicture(const DrawOp *ops, int count) {
  const PixelRect picture{0, 0, kPictureSize, kPictureSize};
  bool begun = false;
  for (int i = 0; i < count; i++) {
    if (!DrawnOpaque(ops[i])) continue;
    if (!begun) HiddenCoverBegin(picture);
    begun = true;
    HiddenCoverQuad(ops[i].dst);
  }
  if (!begun) return false;
  const PixelRect rest = HiddenCoverRemainder(picture);
  return rest.x0 >= rest.x1 || rest.y0 >= rest.y1;
}

// Keeps ops[0..count) as the grab into `into` when they qualify; true when
// they were kept. The grab takes a fresh texture name, with no texels until
// they are made.
static bool KeepGrab(const DrawOp *ops, int count, KGraphic *into) {
  // Kept only while they take at most a quarter of the texels' room.
  constexpr size_t kMostBytes = size_t(kPictureSize) * kPictureSize;
  if (count <= 0 || size_t(count) * sizeof(DrawOp) > kMostBytes) return false;
  if (kept.texture != 0 && kept.texture != into->texture) return false;
  // Records of the picture itself, or of the grab kept now, cannot be kept.
  for (int i = 0; i < count; i++) {
    if (ops[i].kind == kOpGrab) return false;
    if (ops[i].texture != 0 && (ops[i].texture == into->texture || ops[i].texture == kept.texture))
      return false;
  }
  if (!CoverPicture(ops, count)) return false;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  GlTexture *info = texture ? NewTextureInfo(texture) : nullptr;
  if (!info) {
    if (texture) glDeleteTextures(1, &texture);
    return false;
  }
  if (into->texture == kept.texture) ForgetKeptGrab();
  BackendTextureDestroy(into->texture);
  kept.ops.assign(ops, ops + count);
  kept.texture = texture;
  SetFramePictureInfo(info, kPictureSize);
  into->texture = texture;
  return true;
}

// Where the picture is drawn now: the view last set, which trails the
// window's between a resize and the next ResetView.
static void AreaInForce(int *x, int *bottom, int *size) {
  if (!gl.viewSet || gl.offscreen) {
    PictureArea(x, bottom, size);
    return;
  }
  *x = gl.view.x;
  *bottom = gl.viewDrawableHeight - gl.view.y - gl.view.size;
  *size = gl.view.size;
}

// Makes the kept grab's texels as reading the frame back made them: its
// records are drawn where the frame was and read back, and what the picture
// held meanwhile is read first and drawn back after, texel for pixel. The
// grab is a picture like any other from then on.
static void MakeKeptGrabTexels() {
  const GLuint texture = kept.texture;
  std::vector<DrawOp> ops;
  ops.swap(kept.ops);
  ForgetKeptGrab();
  const GlRendererStats stats = glRendererStats;
  int x, bottom, size;
  AreaInForce(&x, &bottom, &size);
  GLuint held = 0;
  glGenTextures(1, &held);
  if (held) ReadPicture(held, x, bottom, size, false, false);
  DrawRecords(ops.data(), int(ops.size()));
  ReadPicture(texture, x, bottom, size, false, false);
  if (held) {
    const DrawOp back = WholePictureRecord(held);
    DrawRecords(&back, 1);
    if (gl.bound == held) gl.bound = 0;
    FreeTextureInfo(held);
    glDeleteTextures(1, &held);
  }
  // None of it is the frame's.
  glRendererStats = stats;
}

// Whether a record draws the kept grab whole over its own place at full
// colour, opaque: exactly what its records draw.
static bool DrawsKeptGrabInPlace(const DrawOp &op) {
  if (op.blend != kBlendOpaque && op.blend != kBlendNormal) return false;
  for (float c : op.color) {
    if (c != 1.0f) return false;
  }
  return std::memcmp(op.src, kWholePicture, sizeof kWholePicture) == 0 &&
         std::memcmp(op.dst, kWholePicture, sizeof kWholePicture) == 0;
}

void GlRendererDrawOps(const DrawOp *ops, int count) {
  if (!gl.ready || count <= 0) return;
  if (count > kDrawListCapacity) count = kDrawListCapacity;
  if (kept.texture != 0) {
    for (int i = 0; i < count; i++) {
      if (ops[i].texture == kept.texture && !DrawsKeptGrabInPlace(ops[i])) {
        MakeKeptGrabTexels();
        break;
      }
    }
  }
  int from = 0;
  for (int i = 0; kept.texture != 0 && i < count; i++) {
    if (ops[i].texture != kept.texture) continue;
    DrawRecords(ops + from, i - from);
    DrawRecords(kept.ops.data(), int(kept.ops.size()));
    // One record of the game's.
    glRendererStats.ops -= int(kept.ops.size()) - 1;
    from = i + 1;
  }
  DrawRecords(ops + from, count - from);
}

bool GlRendererGrabKeptAsDraws(uint32_t texture) { return texture != 0 && texture == kept.texture; }

void GlRendererDrawFade(float opacity) {
  if (!gl.ready || opacity <= 0.0f) return;
  DrawOp fade = GlFadeRecord(opacity);
  GlRendererDrawOps(&fade, 1);
  glRendererStats.ops--;  // the kit's own, not one of the game's
}

void GlRendererPresentFrame() {
  if (!gl.ready) return;
  if (!gl.offscreen) {
    GlRendererClearBorders();
    return;
  }
  // Into the window: black around the picture, then the frame as one quad,
  // each of its pixels a whole block of the scale.
  fbCalls.bind(GL_FRAMEBUFFER, 0);
  gl.offscreen = false;
  GlRendererClearBorders();
  const Viewport &v = sdlWindow.viewport;
  glViewport(v.x, sdlWindow.drawableHeight - v.y - v.size, v.size, v.size);
  DrawOp frame = WholePictureRecord(gl.frameTexture);
  // A window shrunk below the picture shows it smoothed rather than with
  // rows and columns dropped.
  frame.smooth = v.size < kPictureSize;
  GlRendererDrawOps(&frame, 1);
  glRendererStats.ops--;  // the kit's own, not one of the game's
  // Back to the offscreen frame for the next one; the swap shows the window's.
  fbCalls.bind(GL_FRAMEBUFFER, gl.frameBuffer);
  gl.offscreen = true;
  glViewport(0, 0, kPictureSize, kPictureSize);
}

void GlRendererClearBorders() {
  if (!gl.ready) return;
  // Only the window has borders.
  if (gl.offscreen) return;
  const Viewport &v = sdlWindow.viewport;
  if (v.x <= 0 && v.y <= 0 && v.size >= sdlWindow.drawableWidth &&
      v.size >= sdlWindow.drawableHeight) {
    return;
  }
  // Outside the picture only: the picture itself is never cleared.
  int w = sdlWindow.drawableWidth, h = sdlWindow.drawableHeight;
  int bottom = h - v.y - v.size;
  struct Band {
    int x, y, w, h;
  } bands[4] = {
      {0, 0, v.x, h},
      {v.x + v.size, 0, w - v.x - v.size, h},
      {v.x, 0, v.size, bottom},
      {v.x, bottom + v.size, v.size, v.y},
  };
  glEnable(GL_SCISSOR_TEST);
  for (const Band &b : bands) {
    if (b.w <= 0 || b.h <= 0) continue;
    glScissor(b.x, b.y, b.w, b.h);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
}

void GlRendererEndFrame() {
  glRendererStats.lastFrameDrawCalls = glRendererStats.drawCalls;
  glRendererStats.lastFrameOps = glRendererStats.ops;
  glRendererStats.lastFrameHiddenPixels = glRendererStats.hiddenPixels;
  glRendererStats.lastFrameVertices = glRendererStats.vertices;
  glRendererStats.vertices = 0;
  glRendererStats.hiddenPixels = 0;
  glRendererStats.drawCalls = 0;
  glRendererStats.ops = 0;
}

bool GlRendererStoredSize(uint32_t texture, int *width, int *height) {
  const GlTexture *info = TextureInfo(texture);
  if (!info) return false;
  *width = info->storedWidth;
  *height = info->storedHeight;
  return true;
}

// The small blocks freed with a game's pictures and the driver's work for
// them (its shaders' compiling among them) leave holes in the heap that
// glibc keeps: handed back, the menu after a game holds half a megabyte
// less.
static void GiveBackFreedHeap() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// llvmpipe frees a deleted texture's storage only once no recent frame
// refers to it, and each frame it has drawn keeps its textures until the
// frame's record is used again by a later draw: the menu's picture (4 MB)
// stayed beside the game's pictures as they loaded, and the game's beside
// the menu's. Before the next picture is made, two draws of one triangle
// that changes no pixel (white at no opacity, blended), each finished before
// the next, take up those records again, so the storage goes first. They
// wait for the frames in flight (up to a few milliseconds), so only large
// pictures are worth it: the game's and the menu's, at a game's start and
// end. On a GPU the driver frees in its own time.
static constexpr size_t kLetGoBytes = 256 * 1024;

static void LetGoOfDeletedTextures() {
  if (gl.deletedBytes < kLetGoBytes) return;
  gl.deletedBytes = 0;
  GiveBackFreedHeap();
  if (!gl.software) return;
  BindTexture(gl.white);
  SetBlend(kBlendNormal);
  if (gl.texEnv != GL_MODULATE) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.texEnv = GL_MODULATE;
  }
  // The list is drawn, so the array's first vertices are free. The triangle
  // covers a pixel's centre: one that sets no pixel up takes up no record.
  vertices[0] = GlVertex{0, 0, 0, 0, 1, 1, 1, 0};
  vertices[1] = GlVertex{2, 0, 0, 0, 1, 1, 1, 0};
  vertices[2] = GlVertex{0, 2, 0, 0, 1, 1, 1, 0};
  for (int i = 0; i < 2; i++) {
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
  }
}

static bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// On a software renderer a texture is the program's own memory. A picture
// whose used box leaves out a quarter of a megabyte or more of it is stored
// as a rectangle texture of the box and one border of transparent black on
// the right and below: sampling past the border clamps to black, as the
// whole picture gives there, so every draw shows the same pixels. Its sides
// must be powers of two, so that its texel addresses are its unit ones
// scaled exactly. The menu's 1024-pixel picture uses 640 by 638 texels:
// 1.6 MB instead of 4.
static void ChooseStorage(GlTexture *info, int width, int height, int usedWidth, int usedHeight) {
  info->storedWidth = width;
  info->storedHeight = height;
  if (!gl.rectangles || !PowerOfTwo(width) || !PowerOfTwo(height)) return;
  const int w = std::clamp(usedWidth + 1, 1, width), h = std::clamp(usedHeight + 1, 1, height);
  if ((size_t(width) * height - size_t(w) * h) * 4 < kLetGoBytes) return;
  info->rectangle = 1;
  info->storedWidth = w;
  info->storedHeight = h;
}

uint32_t BackendTextureBegin(int width, int height, int usedWidth, int usedHeight,
                             const char *name) {
  if (!gl.ready || width <= 0 || height <= 0) return 0;
  // A new picture may take the name of one a kept frame drew.
  FrameForget();
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (width > largest || height > largest) {
    std::fprintf(stderr, "quilbara: picture %s is %dx%d, larger than this GL allows (%d)\n",
                 name ? name : "", width, height, int(largest));
    return 0;
  }
  LetGoOfDeletedTextures();
  while (glGetError() != GL_NO_ERROR) {}
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (texture == 0) return 0;
  gl.loadingStoredWidth = width;
  gl.loadingStoredHeight = height;
  if (GlTexture *info = NewTextureInfo(texture)) {
    ChooseStorage(info, width, height, usedWidth, usedHeight);
    gl.loadingStoredWidth = info->storedWidth;
    gl.loadingStoredHeight = info->storedHeight;
  }
  gl.loadingTarget = TargetOf(TextureInfo(texture));
  BindTexture(texture);
  glTexImage2D(gl.loadingTarget, 0, GL_RGBA8, gl.loadingStoredWidth, gl.loadingStoredHeight, 0,
               GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Nearest and clamped until a picture asks otherwise.
  SetSampling(texture, false, false);
  OpacityBegin(texture, width, height);
  HiddenMapBegin(texture, width, height);
  gl.loading = texture;
  gl.loadingWidth = width;
  gl.loadingHeight = height;
  return texture;
}

void BackendTextureRows(uint32_t texture, int y, int rows, const uint8_t *rgba) {
  if (!gl.ready || texture == 0 || texture != gl.loading || !rgba || y < 0 || rows <= 0 ||
      y + rows > gl.loadingHeight)
    return;
  // Of a picture stored as its used box, only the rows and columns kept.
  const int storedRows = std::min(rows, gl.loadingStoredHeight - y);
  if (storedRows > 0) {
    BindTexture(texture);
    const bool part = gl.loadingStoredWidth != gl.loadingWidth;
    if (part) glPixelStorei(GL_UNPACK_ROW_LENGTH, gl.loadingWidth);
    glTexSubImage2D(gl.loadingTarget, 0, 0, y, gl.loadingStoredWidth, storedRows, GL_RGBA,
                    GL_UNSIGNED_BYTE, rgba);
    if (part) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  OpacityRows(texture, y, rows, rgba);
  HiddenMapRows(texture, y, rows, rgba);
}

bool BackendTextureEnd(uint32_t texture) {
  if (!gl.ready || texture == 0 || texture != gl.loading) return false;
  gl.loading = 0;
  OpacityEnd(texture);
  if (glGetError() != GL_NO_ERROR) {
    BackendTextureDestroy(texture);
    return false;
  }
  return true;
}

void BackendTextureDestroy(uint32_t texture) {
  // After the window is gone the context and its textures are gone too.
  if (!gl.ready || texture == 0 || IsOwnTexture(texture)) return;
  FrameForget();
  // A grab kept as draws needs its pictures until its texels are made; it
  // has none of its own to let go of.
  const bool keptGrab = texture == kept.texture;
  if (keptGrab) {
    ForgetKeptGrab();
  } else if (kept.texture != 0 && KeptGrabUses(texture)) {
    MakeKeptGrabTexels();
  }
  GLuint name = texture;
  if (gl.bound == name) gl.bound = 0;
  glDeleteTextures(1, &name);
  const GlTexture *info = TextureInfo(name);
  if (!keptGrab) {
    gl.deletedBytes +=
        info ? size_t(info->storedWidth) * size_t(info->storedHeight) * 4 : kLetGoBytes;
  }
  FreeTextureInfo(name);
  HiddenForgetPicture(name);
}

void BackendFlushDraws() {
  GlRendererDrawOps(drawList.ops, drawList.count);
  drawList.count = 0;
}

bool BackendGrabScreen(KGraphic *into) {
  if (!gl.ready || !into) {
    BackendFlushDraws();
    return false;
  }
  // What the picture shows changes.
  FrameForget();
  // The records drawn before the grab's own, last in the list.
  const int drawn = drawList.count > 0 && drawList.ops[drawList.count - 1].kind == kOpGrab
                        ? drawList.count - 1
                        : drawList.count;
  const bool keptAsDraws = KeepGrab(drawList.ops, drawn, into);
  BackendFlushDraws();
  if (keptAsDraws) {
    into->width = kPictureSize;
    into->height = kPictureSize;
    return true;
  }
  GLuint texture = into->texture;
  // A grab of this picture kept as draws gives way to the pixels; where
  // this frame drew it, its records went out with the flush above.
  if (texture == kept.texture) ForgetKeptGrab();
  // A grab is never a rectangle texture: one the picture had goes.
  if (const GlTexture *old = TextureInfo(texture); old && old->rectangle) {
    BackendTextureDestroy(texture);
    into->texture = texture = 0;
  }
  if (texture == 0) glGenTextures(1, &texture);
  if (texture == 0) return false;
  int x, bottom, size;
  PictureArea(&x, &bottom, &size);
  ReadPicture(texture, x, bottom, size, into->smooth, into->repeat);
  into->texture = texture;
  into->width = kPictureSize;
  into->height = kPictureSize;
  return true;
}
