// The headless backend's half of backend.h: textures are names in a table,
// draws go to the trace, the clock is virtual and the folders are real.
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdio>
#include <cstring>

#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/headless_state.h"
#include "kit/internal/input_state.h"
#include "kit/system.h"

HeadlessState headless = {0, 0, 0, -1, -1, nullptr, true, true, 1000, 0, nullptr};

// Live textures. The trace needs only to know which pictures exist (the
// sprite sheet, a grabbed screen), so a texture is its name.
struct HeadlessTexture {
  uint32_t id;  // 0 while the slot is free
  bool grab;    // holds a grabbed screen
  char name[16];
};

constexpr int kMaxTextures = 256;
static HeadlessTexture textures[kMaxTextures];
static uint32_t nextTextureId = 1;

static HeadlessTexture *FindTexture(uint32_t id) {
  if (id == 0) return nullptr;
  for (HeadlessTexture &t : textures) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

static uint32_t NewTexture(const char *name, bool grab) {
  for (HeadlessTexture &t : textures) {
    if (t.id != 0) continue;
    t.id = nextTextureId++;
    if (nextTextureId == 0) nextTextureId = 1;
    t.grab = grab;
    std::snprintf(t.name, sizeof t.name, "%s", name ? name : "");
    return t.id;
  }
  return 0;
}

bool TexturesHaveGrab() {
  for (const HeadlessTexture &t : textures) {
    if (t.id != 0 && t.grab) return true;
  }
  return false;
}

bool TexturesHaveName(const char *name) {
  for (const HeadlessTexture &t : textures) {
    if (t.id != 0 && std::strcmp(t.name, name) == 0) return true;
  }
  return false;
}

// The trace names pictures and never shows their texels.
uint32_t BackendTextureBegin(int width, int height, int, int, const char *name) {
  if (width <= 0 || height <= 0) return 0;
  return NewTexture(name, false);
}

void BackendTextureRows(uint32_t, int, int, const uint8_t *) {}

bool BackendTextureEnd(uint32_t texture) { return FindTexture(texture) != nullptr; }

void BackendTextureDestroy(uint32_t texture) {
  HeadlessTexture *t = FindTexture(texture);
  if (t) *t = HeadlessTexture{};
}

void BackendFlushDraws() {
  if (TraceWritingOps()) TraceAppendOps(drawList.count);
  drawList.count = 0;
}

bool BackendGrabScreen(KGraphic *into) {
  BackendFlushDraws();
  HeadlessTexture *t = FindTexture(into->texture);
  if (t) {
    t->grab = true;
  } else {
    into->texture = NewTexture("screen", true);
    if (into->texture == 0) return false;
  }
  into->width = 480;
  into->height = 480;
  return true;
}

void BackendNoteSound(const char *clip, const char *action, int volume) {
  TraceNoteSound(clip, action, volume);
}

void BackendWaitKeyRelease(int key) {
  if (!Input::IsKeyDown(key)) return;
  // The next scripted release of the key comes at once; without one the wait
  // ends anyway, so no script can hang the run.
  ScriptTakeKeyUp(key);
}

void BackendSetCursorVisible(bool visible) { headless.cursorVisible = visible; }

uint32_t BackendMilliseconds() {
  return headless.clockBase + 14u * uint32_t(headless.flips - headless.clockBaseFrame);
}

// As on the desktop: the profile is written when the program ends, so the
// traces see nothing here.
void SystemTools::SavedStateChanged() {}

const char *BackendProgramFolder() {
  static char folder[4096];
  if (folder[0]) return folder;
#ifdef __EMSCRIPTEN__
  // Under Node the executable is node itself; the program is its .js file.
  EM_ASM(
      {
        const path = require('path');
        stringToUTF8(path.dirname(path.resolve(process.argv[1])) + '/', $0, $1);
      },
      folder, sizeof folder);
  if (folder[0]) return folder;
#endif
  ssize_t length = readlink("/proc/self/exe", folder, sizeof folder - 1);
  if (length <= 0) {
    std::snprintf(folder, sizeof folder, "./");
    return folder;
  }
  folder[length] = '\0';
  char *slash = std::strrchr(folder, '/');
  if (slash) slash[1] = '\0';
  return folder;
}

void BackendShowMessage(const char *title, const char *text) {
  std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
}

const char *HeadlessScreen() {
  if (TexturesHaveGrab()) return "pause";
  if (TexturesHaveName("sprites.tga")) return "game";
  return "menu";
}

int HeadlessFrame() { return headless.flips; }

void HeadlessSetStateWriter(void (*writer)(FILE *trace)) { headless.stateWriter = writer; }
