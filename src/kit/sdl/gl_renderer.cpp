// The frame's draw list through OpenGL 2.1 fixed function. Every record
// becomes two triangles (a line two vertices) in one static vertex array; a
// run of records that share texture, blend, filtering, wrap and primitive is
// one glDrawArrays over client arrays, so a frame of thousands of sprites
// goes out in a few dozen calls. GL state is changed only when it differs
// from what is set.
#include "kit/sdl/gl_renderer.h"

#include <SDL_opengl.h>

#include <cstdio>

#include "kit/backend.h"
#include "kit/graphics.h"
#include "kit/sdl/sdl_window.h"

GlRendererStats glRendererStats;

struct GlVertex {
  float x, y;        // screen pixels of the 480 by 480 picture
  float u, v;        // texture coordinates
  float r, g, b, a;  // vertex colour
};

// Six vertices per record, whatever the list holds, plus the fade.
static constexpr int kMaxVertices = kDrawListCapacity * 6 + 6;
static GlVertex vertices[kMaxVertices];

// What a texture's filtering and wrap are set to, so a batch sets them only
// when they change. GL names are small counters; a name beyond the table is
// set every time it is bound.
struct GlTexture {
  uint8_t known;    // the fields below hold the texture's real state
  uint8_t smooth;   // GL_LINEAR, else GL_NEAREST
  uint8_t repeat;   // GL_REPEAT, else GL_CLAMP_TO_EDGE
  uint8_t flipped;  // rows bottom-up (a screen grab)
};
static constexpr unsigned kTextureSlots = 4096;
static GlTexture textures[kTextureSlots];

// The GL state as last set. blendOn and blendFunc start unknown so the first
// batch sets them.
struct GlState {
  bool ready;
  GLuint white;         // 1x1 white texture of fills, lines and the fade
  GLuint bound;         // texture bound to unit 0
  int blend;            // DrawBlend in force, -1 unknown
  bool viewSet;         // the projection and viewport below are in force
  Viewport view;
  int viewDrawableHeight;
};
static GlState gl;

// The run of vertices waiting to be drawn and what they share.
struct Batch {
  int first;        // index of its first vertex
  int count;        // vertices in it
  GLuint texture;
  uint8_t blend;
  uint8_t smooth;
  uint8_t repeat;
  uint8_t lines;    // GL_LINES, else GL_TRIANGLES
};

bool GlRendererReady() { return gl.ready; }

static GlTexture *TextureInfo(GLuint name) {
  return name < kTextureSlots ? &textures[name] : nullptr;
}

static void BindTexture(GLuint name) {
  if (gl.bound == name) return;
  glBindTexture(GL_TEXTURE_2D, name);
  gl.bound = name;
}

// Filtering and wrap of the bound texture.
static void SetSampling(GLuint name, bool smooth, bool repeat) {
  GlTexture *info = TextureInfo(name);
  if (!info || !info->known || info->smooth != smooth) {
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  }
  if (!info || !info->known || info->repeat != repeat) {
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  if (info) {
    info->known = 1;
    info->smooth = smooth;
    info->repeat = repeat;
  }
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

static void DrawBatch(const Batch &batch) {
  if (batch.count == 0) return;
  BindTexture(batch.texture);
  // The white texture is one texel: its sampling never matters.
  if (batch.texture != gl.white) SetSampling(batch.texture, batch.smooth, batch.repeat);
  SetBlend(batch.blend);
  glDrawArrays(batch.lines ? GL_LINES : GL_TRIANGLES, batch.first, batch.count);
  glRendererStats.drawCalls++;
}

bool GlRendererInit() {
  gl = GlState{};
  gl.blend = -1;
  for (GlTexture &t : textures) t = GlTexture{};

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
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
  glGenTextures(1, &gl.white);
  glBindTexture(GL_TEXTURE_2D, gl.white);
  gl.bound = gl.white;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // The window starts black rather than with whatever the buffer held.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  gl.ready = glGetError() == GL_NO_ERROR;
  glRendererStats = GlRendererStats{};
  return gl.ready;
}

void GlRendererShutdown() {
  if (!gl.ready) return;
  if (gl.white) glDeleteTextures(1, &gl.white);
  gl = GlState{};
}

void GlRendererResetView() {
  if (!gl.ready) return;
  const Viewport &v = sdlWindow.viewport;
  // Nothing else touches the matrices: a view that is already set stays.
  if (gl.viewSet && gl.view.x == v.x && gl.view.y == v.y && gl.view.size == v.size &&
      gl.viewDrawableHeight == sdlWindow.drawableHeight) {
    return;
  }
  gl.viewSet = true;
  gl.view = v;
  gl.viewDrawableHeight = sdlWindow.drawableHeight;
  glViewport(v.x, sdlWindow.drawableHeight - v.y - v.size, v.size, v.size);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kPictureSize, kPictureSize, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

static void PutVertex(GlVertex *to, float x, float y, float u, float v, const float *color) {
  to->x = x;
  to->y = y;
  to->u = u;
  to->v = v;
  to->r = color[0];
  to->g = color[1];
  to->b = color[2];
  to->a = color[3];
}

// Two triangles 1-2-3 and 1-3-4 of the quad, each corner with its texel.
static int PutQuad(GlVertex *to, const float *dst, const float *uv, const float *color) {
  static const int corner[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; i++) {
    int c = corner[i];
    PutVertex(&to[i], dst[c * 2], dst[c * 2 + 1], uv[c * 2], uv[c * 2 + 1], color);
  }
  return 6;
}

void GlRendererDrawOps(const DrawOp *ops, int count) {
  if (!gl.ready || count <= 0) return;
  if (count > kDrawListCapacity) count = kDrawListCapacity;
  static const float kWhiteUv[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

  Batch batch{};
  int used = 0;
  for (int i = 0; i < count; i++) {
    const DrawOp &op = ops[i];
    if (op.kind == kOpGrab) continue;  // read back by BackendGrabScreen, draws nothing
    bool untextured = op.kind == kOpFill || op.kind == kOpLine;
    if (!untextured && (op.texture == 0 || op.texWidth <= 0 || op.texHeight <= 0)) continue;

    GLuint texture = untextured ? gl.white : op.texture;
    uint8_t smooth = untextured ? 0 : op.smooth;
    uint8_t repeat = untextured ? 0 : op.repeat;
    uint8_t lines = op.kind == kOpLine;
    if (batch.count == 0 || batch.texture != texture || batch.blend != op.blend ||
        batch.smooth != smooth || batch.repeat != repeat || batch.lines != lines) {
      DrawBatch(batch);
      batch = Batch{used, 0, texture, op.blend, smooth, repeat, lines};
    }

    GlVertex *at = &vertices[used];
    int added;
    if (lines) {
      // Through the pixel centres, so a line at whole coordinates lights
      // exactly the row or column it names.
      PutVertex(&at[0], op.dst[0] + 0.5f, op.dst[1] + 0.5f, 0.5f, 0.5f, op.color);
      PutVertex(&at[1], op.dst[2] + 0.5f, op.dst[3] + 0.5f, 0.5f, 0.5f, op.color);
      added = 2;
    } else if (untextured) {
      added = PutQuad(at, op.dst, kWhiteUv, op.color);
    } else {
      float su = 1.0f / op.texWidth, sv = 1.0f / op.texHeight;
      const GlTexture *info = TextureInfo(op.texture);
      bool flipped = info && info->flipped;
      float uv[8];
      for (int c = 0; c < 4; c++) {
        uv[c * 2] = op.src[c * 2] * su;
        float v = op.src[c * 2 + 1] * sv;
        uv[c * 2 + 1] = flipped ? 1.0f - v : v;
      }
      added = PutQuad(at, op.dst, uv, op.color);
    }
    used += added;
    batch.count += added;
    glRendererStats.ops++;
  }
  DrawBatch(batch);
}

void GlRendererDrawFade(float opacity) {
  if (!gl.ready || opacity <= 0.0f) return;
  DrawOp fade{};
  fade.kind = kOpFill;
  fade.blend = opacity >= 1.0f ? kBlendOpaque : kBlendNormal;
  fade.color[3] = opacity > 1.0f ? 1.0f : opacity;
  const float screen[8] = {0, 0, kPictureSize, 0, kPictureSize, kPictureSize, 0, kPictureSize};
  for (int i = 0; i < 8; i++) fade.dst[i] = screen[i];
  GlRendererDrawOps(&fade, 1);
  glRendererStats.ops--;  // the kit's own, not one of the game's
}

void GlRendererClearBorders() {
  if (!gl.ready) return;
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
  glRendererStats.drawCalls = 0;
  glRendererStats.ops = 0;
}

uint32_t BackendTextureCreate(const uint8_t *rgba, int width, int height, const char *name) {
  if (!gl.ready || !rgba || width <= 0 || height <= 0) return 0;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (width > largest || height > largest) {
    std::fprintf(stderr, "quilbara: picture %s is %dx%d, larger than this GL allows (%d)\n",
                 name ? name : "", width, height, int(largest));
    return 0;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (texture == 0) return 0;
  BindTexture(texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  if (GlTexture *info = TextureInfo(texture)) *info = GlTexture{};
  // Nearest and clamped until a picture asks otherwise.
  SetSampling(texture, false, false);
  if (glGetError() != GL_NO_ERROR) {
    BackendTextureDestroy(texture);
    return 0;
  }
  return texture;
}

void BackendTextureDestroy(uint32_t texture) {
  // After the window is gone the context and its textures are gone too.
  if (!gl.ready || texture == 0 || texture == gl.white) return;
  GLuint name = texture;
  if (gl.bound == name) gl.bound = 0;
  glDeleteTextures(1, &name);
  if (GlTexture *info = TextureInfo(name)) *info = GlTexture{};
}

void BackendFlushDraws() {
  GlRendererDrawOps(drawList.ops, drawList.count);
  drawList.count = 0;
}

bool BackendGrabScreen(KGraphic *into) {
  BackendFlushDraws();
  if (!gl.ready || !into) return false;
  GLuint texture = into->texture;
  if (texture == 0) glGenTextures(1, &texture);
  if (texture == 0) return false;
  BindTexture(texture);
  // The picture's own pixels of the back buffer, at the drawable's
  // resolution; GL rows run bottom-up, which the flipped flag undoes when
  // the grab is drawn. RGB: the grab is an opaque picture.
  const Viewport &v = sdlWindow.viewport;
  int bottom = sdlWindow.drawableHeight - v.y - v.size;
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, v.x, bottom, v.size, v.size, 0);
  GlTexture *info = TextureInfo(texture);
  if (info) *info = GlTexture{};
  SetSampling(texture, into->smooth, into->repeat);
  if (info) info->flipped = 1;
  into->texture = texture;
  into->width = kPictureSize;
  into->height = kPictureSize;
  return true;
}
