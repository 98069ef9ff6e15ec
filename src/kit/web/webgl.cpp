// The frame's draw list through WebGL 1 on the page's 480 by 480 canvas: one
// small shader pair, every record two triangles in one
// vertex buffer uploaded once a flush, and a draw call per run of records
// that share texture, blend, filtering and wrap. The page scales
// the canvas by whole numbers, pixelated, so the picture is drawn at 480 by
// 480 always.
//
// What it shares with the desktop's GL 2.1 path (sdl/gl_renderer.cpp): the
// draw list itself, the frame-repeat test (a frame that shows what the
// canvas shows is not drawn again) and the turning of the list into
// vertices and batches (internal/gl_batches.h).
// The desktop's extra cuts for llvmpipe's pixel fill (opaque runs, margins)
// are left out: a browser's GPU pays little for blending.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "kit/graphics.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/frame_repeat.h"
#include "kit/internal/gl_batches.h"
#include "kit/internal/web_window.h"
#include "kit/internal/window_fit.h"

// The page (and its tests) can see which pictures are loaded: the sprite
// sheet while a game runs, "screen" while a grab (the pause) exists.
// clang-format off
EM_JS(void, WebPagePicture, (const char *name, int change), {
  const pictures = Module.quilbaraPictures = Module.quilbaraPictures || {};
  const key = UTF8ToString(name);
  pictures[key] = (pictures[key] || 0) + change;
  if (pictures[key] <= 0) delete pictures[key];
});
// clang-format on

namespace {

GlVertex vertices[kGlMaxVertices];

// What each texture's sampling is set to, and how it is laid out.
struct Texture {
  GLuint name;  // 0 for a free slot
  bool known;   // smooth and repeat hold the texture's real state
  bool smooth, repeat;
  bool flipped;      // rows bottom-up (a screen grab)
  bool powerOfTwo;   // WebGL 1 wraps only such textures
  char picture[16];  // base name of the picture, for the page
};
constexpr int kTextureSlots = 256;
Texture textures[kTextureSlots];

struct State {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context;
  GLuint program, buffer, white, line;  // white and line: fills' and lines' textures
  GLint position, uv, color;
  GLuint bound;
  int blend;            // DrawBlend in force, -1 unknown
  bool drawnThisFrame;  // some of this frame went out before the flip (a grab, a full list)
};
State gl;

Texture *Find(GLuint name) {
  if (name == 0) return nullptr;
  for (Texture &t : textures)
    if (t.name == name) return &t;
  return nullptr;
}

Texture *Track(GLuint name) {
  Texture *t = Find(name);
  for (int i = 0; !t && i < kTextureSlots; i++)
    if (textures[i].name == 0) t = &textures[i];
  if (t) *t = Texture{name, false, false, false, false, false, {}};
  return t;
}

bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

void Bind(GLuint name) {
  if (gl.bound == name) return;
  glBindTexture(GL_TEXTURE_2D, name);
  gl.bound = name;
}

void SetSampling(GLuint name, bool smooth, bool repeat) {
  Texture *t = Find(name);
  // A picture of another size cannot wrap in WebGL 1; the game wraps only
  // its 512 by 512 backgrounds.
  if (t && !t->powerOfTwo) repeat = false;
  if (!t || !t->known || t->smooth != smooth) {
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  }
  if (!t || !t->known || t->repeat != repeat) {
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  if (t) {
    t->known = true;
    t->smooth = smooth;
    t->repeat = repeat;
  }
}

// The white and line textures: made at the start with their sampling, kept
// to the end.
bool IsOwnTexture(GLuint name) { return name == gl.white || name == gl.line; }

// One of the renderer's own textures, a row of texels, clamped; left bound.
GLuint MakeOwnTexture(const uint8_t *texels, int width, GLint filter) {
  GLuint name = 0;
  glGenTextures(1, &name);
  Bind(name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return name;
}

void SetBlend(int blend) {
  if (gl.blend == blend) return;
  if (blend == kBlendOpaque) {
    glDisable(GL_BLEND);
  } else {
    if (gl.blend == kBlendOpaque || gl.blend < 0) glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, blend == kBlendAdd ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  }
  gl.blend = blend;
}

void DrawBatch(const GlBatch &b) {
  if (b.count == 0) return;
  Bind(b.key.texture);
  if (!IsOwnTexture(b.key.texture)) SetSampling(b.key.texture, b.key.smooth, b.key.repeat);
  SetBlend(b.key.blend);
  glDrawArrays(GL_TRIANGLES, b.first, b.count);
}

// The list in batches of one state each. The desktop's cuts for llvmpipe
// (opaque runs, trimmed margins, nearest for texel-exact draws) are left
// out, and so is its use of white batches: the shader always modulates.
void DrawOps(const DrawOp *ops, int count) {
  if (!gl.context || count <= 0) return;
  if (count > kDrawListCapacity) count = kDrawListCapacity;
  // The vertices first, then one upload, then the batches.
  static GlBatch batches[kDrawListCapacity + 1];
  int batchCount = 0;
  GlBatch batch{};
  int used = 0;
  for (int i = 0; i < count; i++) {
    const DrawOp &op = ops[i];
    if (!GlDrawsSomething(op)) continue;
    const GlDrawKey key = GlKeyOf(op, gl.white, gl.line);
    if (!GlBatchJoin(&batch, key, false, false)) {
      if (batch.count > 0) batches[batchCount++] = batch;
      batch = GlBatchBegin(used, key, false, false);
    }
    const Texture *t = Find(op.texture);
    const bool flipped = t && t->flipped;
    const int added =
        GlPutRecord(&vertices[used], op, op.src, op.dst, flipped ? kTexUnitFlipped : kTexUnit);
    used += added;
    GlBatchAdd(&batch, added, op.color);
  }
  if (batch.count > 0) batches[batchCount++] = batch;
  if (used == 0) return;
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(used * sizeof(GlVertex)), vertices, GL_STREAM_DRAW);
  for (int i = 0; i < batchCount; i++) DrawBatch(batches[i]);
  gl.drawnThisFrame = true;
}

GLuint Compile(GLenum kind, const char *source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    std::fprintf(stderr, "quilbara: a WebGL shader did not compile: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Pixels of the picture into clip space, y down; the texture times the
// vertex colour (GL 2.1's modulate).
const char kVertexShader[] =
    "attribute vec2 position;\n"
    "attribute vec2 uv;\n"
    "attribute vec4 color;\n"
    "varying vec2 texel;\n"
    "varying vec4 tint;\n"
    "void main() {\n"
    "  gl_Position = vec4(position.x / 240.0 - 1.0, 1.0 - position.y / 240.0, 0.0, 1.0);\n"
    "  texel = uv;\n"
    "  tint = color;\n"
    "}\n";
const char kFragmentShader[] =
    "precision mediump float;\n"
    "uniform sampler2D picture;\n"
    "varying vec2 texel;\n"
    "varying vec4 tint;\n"
    "void main() { gl_FragColor = texture2D(picture, texel) * tint; }\n";

}  // namespace

bool WebGlStart() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = false;  // the page behind never shows through
  attributes.depth = false;
  attributes.stencil = false;
  attributes.antialias = false;
  attributes.premultipliedAlpha = false;
  attributes.preserveDrawingBuffer = false;
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  gl = State{};
  gl.blend = -1;
  gl.context = emscripten_webgl_create_context("#canvas", &attributes);
  if (gl.context <= 0) {
    gl.context = 0;
    return false;
  }
  emscripten_webgl_make_context_current(gl.context);
  emscripten_set_canvas_element_size("#canvas", kPictureSize, kPictureSize);
  for (Texture &t : textures) t = Texture{};

  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vertex || !fragment) return false;
  gl.program = glCreateProgram();
  glAttachShader(gl.program, vertex);
  glAttachShader(gl.program, fragment);
  glLinkProgram(gl.program);
  GLint linked = 0;
  glGetProgramiv(gl.program, GL_LINK_STATUS, &linked);
  if (!linked) return false;
  glUseProgram(gl.program);
  glUniform1i(glGetUniformLocation(gl.program, "picture"), 0);
  gl.position = glGetAttribLocation(gl.program, "position");
  gl.uv = glGetAttribLocation(gl.program, "uv");
  gl.color = glGetAttribLocation(gl.program, "color");

  glGenBuffers(1, &gl.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, gl.buffer);
  glEnableVertexAttribArray(gl.position);
  glEnableVertexAttribArray(gl.uv);
  glEnableVertexAttribArray(gl.color);
  glVertexAttribPointer(gl.position, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), (void *)0);
  glVertexAttribPointer(gl.uv, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                        (void *)(2 * sizeof(float)));
  glVertexAttribPointer(gl.color, 4, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                        (void *)(4 * sizeof(float)));

  const uint8_t white[4] = {255, 255, 255, 255};
  gl.white = MakeOwnTexture(white, 1, GL_NEAREST);
  // Lines anti-aliased as the desktop draws them.
  gl.line = MakeOwnTexture(kGlLineTexels, kGlLineTexelCount, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glViewport(0, 0, kPictureSize, kPictureSize);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  FrameForget();
  return glGetError() == GL_NO_ERROR;
}

void WebGlStop() {
  if (!gl.context) return;
  emscripten_webgl_destroy_context(gl.context);
  gl = State{};
  for (Texture &t : textures) t = Texture{};
}

void WebGlPresent(float fadeOpacity) {
  if (!gl.context) {
    drawList.count = 0;
    return;
  }
  // A frame that shows what the canvas shows is left there: the page keeps
  // the last picture drawn until it is drawn into again.
  if (!gl.drawnThisFrame && FrameRepeatsLast(drawList.ops, drawList.count, fadeOpacity)) {
    drawList.count = 0;
    return;
  }
  const bool whole = !gl.drawnThisFrame;
  if (whole)
    FrameRemember(drawList.ops, drawList.count, fadeOpacity);
  else
    FrameForget();
  DrawOps(drawList.ops, drawList.count);
  drawList.count = 0;
  if (fadeOpacity > 0.0f) {
    const DrawOp fade = GlFadeRecord(fadeOpacity);
    DrawOps(&fade, 1);
  }
  gl.drawnThisFrame = false;
}

// The picture between BackendTextureBegin and End, one at a time: its size
// for the rows' uploads.
static GLuint loading;
static int loadingWidth, loadingHeight;

// WebGL 1 has no rectangle textures: a picture is stored whole.
uint32_t BackendTextureBegin(int width, int height, int, int, const char *name) {
  if (!gl.context || width <= 0 || height <= 0) return 0;
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (width > largest || height > largest) {
    std::fprintf(stderr, "quilbara: picture %s is %dx%d, larger than this WebGL allows (%d)\n",
                 name ? name : "", width, height, int(largest));
    return 0;
  }
  while (glGetError() != GL_NO_ERROR) {}
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (texture == 0) return 0;
  Bind(texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  if (Texture *t = Track(texture)) {
    t->powerOfTwo = PowerOfTwo(width) && PowerOfTwo(height);
    std::snprintf(t->picture, sizeof t->picture, "%s", name ? name : "");
    WebPagePicture(t->picture, 1);
  }
  SetSampling(texture, false, false);
  FrameForget();
  loading = texture;
  loadingWidth = width;
  loadingHeight = height;
  return texture;
}

void BackendTextureRows(uint32_t texture, int y, int rows, const uint8_t *rgba) {
  if (!gl.context || texture == 0 || texture != loading || !rgba || y < 0 || rows <= 0 ||
      y + rows > loadingHeight)
    return;
  Bind(texture);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, loadingWidth, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

bool BackendTextureEnd(uint32_t texture) {
  if (!gl.context || texture == 0 || texture != loading) return false;
  loading = 0;
  if (glGetError() != GL_NO_ERROR) {
    BackendTextureDestroy(texture);
    return false;
  }
  return true;
}

void BackendTextureDestroy(uint32_t texture) {
  if (!gl.context || texture == 0 || IsOwnTexture(texture)) return;
  GLuint name = texture;
  if (gl.bound == name) gl.bound = 0;
  glDeleteTextures(1, &name);
  if (Texture *t = Find(name)) {
    WebPagePicture(t->picture, -1);
    *t = Texture{};
  }
  FrameForget();
}

void BackendFlushDraws() {
  // Only a full list or a grab comes here before the flip: that part of the
  // frame goes out now, the rest at the flip.
  DrawOps(drawList.ops, drawList.count);
  drawList.count = 0;
}

bool BackendGrabScreen(KGraphic *into) {
  BackendFlushDraws();
  if (!gl.context || !into) return false;
  GLuint texture = into->texture;
  if (texture == 0) glGenTextures(1, &texture);
  if (texture == 0) return false;
  Bind(texture);
  // The canvas so far, rows bottom-up (the flipped flag undoes it when the
  // grab is drawn); RGB: the grab is an opaque picture.
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, kPictureSize, kPictureSize, 0);
  const bool known = Find(texture) != nullptr;
  Texture *t = Track(texture);
  SetSampling(texture, into->smooth, into->repeat);
  if (t) {
    t->flipped = true;
    std::snprintf(t->picture, sizeof t->picture, "screen");
    if (!known) WebPagePicture(t->picture, 1);
  }
  into->texture = texture;
  into->width = kPictureSize;
  into->height = kPictureSize;
  FrameForget();
  return true;
}

bool WebGlScreenGrabbed() {
  for (const Texture &t : textures)
    if (t.name != 0 && t.flipped) return true;
  return false;
}
