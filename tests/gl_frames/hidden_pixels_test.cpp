// Leaving out the pixels that cannot show (and taking the texel as it is
// where every vertex is opaque white) changes no pixel of a frame: the
// menu at three moments of its title's flight, the heaviest, a steady and a
// quiet game frame, and the pause, each drawn from one draw list with every
// pixel filled and with the hidden ones left out, read back and compared
// byte for byte. Runs on SDL's offscreen driver (Mesa through EGL).
#include <gtest/gtest.h>

#include <SDL_opengl.h>
#include <dirent.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/atlas.h"
#include "common/frame_setup.h"
#include "game/backdrop.h"
#include "game/game.h"
#include "kit/graphics.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/gl_renderer.h"
#include "kit/internal/renderer_cores.h"
#include "kit/internal/tga.h"
#include "kit/internal/window_fit.h"
#include "kit/system.h"
#include "shell/entry.h"
#include "shell/highscore_panel.h"
#include "shell/menu.h"
#include "shell/options_panel.h"

namespace {

// The frame's pixels as drawn from `ops`, everything first set to one grey.
std::vector<uint8_t> Render(const std::vector<DrawOp> &ops, bool drawHidden, int *hidden,
                            int *vertices) {
  glRendererDrawsHidden = drawHidden;
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  GlRendererEndFrame();
  GlRendererDrawOps(ops.data(), int(ops.size()));
  GlRendererEndFrame();
  *hidden = glRendererStats.lastFrameHiddenPixels;
  *vertices = glRendererStats.lastFrameVertices;
  glRendererDrawsHidden = false;
  std::vector<uint8_t> pixels(480 * 480 * 4);
  glReadPixels(0, 0, 480, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// The frame drawn so far taken off the list, which is left empty.
std::vector<DrawOp> TakeList() {
  std::vector<DrawOp> ops(drawList.ops, drawList.ops + drawList.count);
  drawList.count = 0;
  return ops;
}

struct Result {
  int differing;  // pixels that differ
  int firstX, firstY;
  int hiddenPixels;           // left out when hidden pixels are skipped
  int allVertices, vertices;  // sent with every pixel drawn, and as the game draws
};

Result Compare(const std::vector<DrawOp> &ops) {
  int none, hidden, allVertices, vertices;
  std::vector<uint8_t> all = Render(ops, true, &none, &allVertices);
  std::vector<uint8_t> visible = Render(ops, false, &hidden, &vertices);
  Result r{0, -1, -1, hidden, allVertices, vertices};
  for (int i = 0; i < 480 * 480; i++) {
    if (std::memcmp(&all[i * 4], &visible[i * 4], 4) != 0) {
      if (r.differing++ == 0) r.firstX = i % 480, r.firstY = 479 - i / 480;
    }
  }
  EXPECT_EQ(none, 0) << "every pixel drawn";
  return r;
}

// One frame of the title menu as MenuLoop draws it, the title `slide` of
// the way in; Play lit.
void MenuFrame(float slide) {
  gameWindow->ResetView();
  MenuDrawTitle(slide);
  MenuDrawItems();
  const SpriteRect &footer = Sprite(kMenuFooter);
  menuPicture->DrawRegionTransformed(footer.x1, footer.y1, footer.x2, footer.y2, 109, 468, 0, 1,
                                     0.5f, false, false);
}

class HiddenPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    open = BenchOpenKit();
  }
  void SetUp() override { ASSERT_TRUE(open) << "no OpenGL context on the offscreen driver"; }
  static bool open;
};
bool HiddenPixels::open = false;

TEST_F(HiddenPixels, MenuFramesAreTheSameByteForByte) {
  BenchLoadMenuPicture();
  MenuItemTable[0].highlighted = true;
  const int kFrames[] = {1, 50, 300};
  float slide = 0.0f;
  int next = 0;
  for (int frame = 0; frame <= 300; frame++) {
    MenuFrame(slide);
    slide += 0.05f;
    if (slide > 1.0f) slide = 1.0f;
    std::vector<DrawOp> ops = TakeList();
    if (frame != kFrames[next]) continue;
    next++;
    SCOPED_TRACE(frame);
    Result r = Compare(ops);
    EXPECT_EQ(r.differing, 0) << "first at " << r.firstX << "," << r.firstY;
    // The background under the ripple (420 by 480) and the title strips'
    // margins are left out.
    EXPECT_GT(r.hiddenPixels, 420 * 480);
    // The ripple's 224 cells go out as strips, well under six vertices a
    // cell.
    EXPECT_LT(r.vertices, r.allVertices - 224 * 3);
  }
}

TEST_F(HiddenPixels, GameFramesAreTheSameByteForByte) {
  BenchLoadGamePictures();
  struct Case {
    const char *what;
    void (*fill)();
  } cases[] = {
      {"every pool full", [] { BenchFillWorstField(); }},
      {"steady wave 5", BenchFillSteadyField},
      {"the ship alone firing", BenchFillShipField},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.fill();
    BenchGameFrame();
    Result r = Compare(TakeList());
    EXPECT_EQ(r.differing, 0) << "first at " << r.firstX << "," << r.firstY;
    EXPECT_GT(r.hiddenPixels, 0);
  }
}

TEST_F(HiddenPixels, ThePauseIsTheSameByteForByte) {
  BenchLoadGamePictures();
  BenchFillSteadyField();
  BenchGameFrame();
  KGraphic grab;
  ASSERT_TRUE(grab.GrabScreen());
  drawList.count = 0;
  grab.DrawRegion(0, 0, 480, 480, 0, 0, false, false);
  const SpriteRect &sign = Sprite(kPauseSign);
  spritesPicture->DrawRegionAlpha(sign.x1, sign.y1, sign.x2, sign.y2, 222, 200, false, false);
  Result r = Compare(TakeList());
  EXPECT_EQ(r.differing, 0) << "first at " << r.firstX << "," << r.firstY;
}

// The pause shows the frame it froze pixel for pixel: the grab drawn back
// over the screen gives the frame it was taken from.
TEST_F(HiddenPixels, TheGrabDrawsBackTheFrameItTook) {
  BenchLoadGamePictures();
  BenchFillSteadyField();
  BenchGameFrame();
  int hidden, vertices;
  std::vector<uint8_t> frame = Render(TakeList(), false, &hidden, &vertices);
  KGraphic grab;
  ASSERT_TRUE(grab.GrabScreen());
  grab.DrawRegion(0, 0, 480, 480, 0, 0, false, false);
  std::vector<uint8_t> shown = Render(TakeList(), false, &hidden, &vertices);
  int differing = 0;
  for (size_t i = 0; i < frame.size(); i++) differing += frame[i] != shown[i];
  EXPECT_EQ(differing, 0);
}

// The whole frame drawn so far, rows bottom-up.
std::vector<uint8_t> FrameSoFar() {
  BackendFlushDraws();
  std::vector<uint8_t> pixels(480 * 480 * 4);
  glReadPixels(0, 0, 480, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

int DifferingPixels(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
  int differing = 0;
  for (size_t i = 0; i + 4 <= a.size() && i + 4 <= b.size(); i += 4) {
    differing += std::memcmp(&a[i], &b[i], 4) != 0;
  }
  return differing;
}

// The picture at `path` of the data folder made again as a texture holding
// every texel, as pictures were always stored.
uint32_t StoredWhole(const char *path) {
  TgaImage image;
  if (!TgaLoadFile(SystemTools::MakeFilePath(path), &image)) return 0;
  return BackendTextureCreate(image.rgba.data(), image.width, image.height, "whole");
}

// The frame's pixels from `ops`, and from the same records drawing from the
// whole pictures instead (pairs of texture names, as loaded and whole).
int DifferingWithWholePictures(std::vector<DrawOp> ops,
                               const std::vector<std::pair<uint32_t, uint32_t>> &names) {
  int hidden, vertices;
  std::vector<uint8_t> asLoaded = Render(ops, false, &hidden, &vertices);
  for (DrawOp &op : ops) {
    for (const auto &pair : names) {
      if (op.texture == pair.first) op.texture = pair.second;
    }
  }
  std::vector<uint8_t> whole = Render(ops, false, &hidden, &vertices);
  int differing = 0;
  for (size_t i = 0; i < asLoaded.size(); i += 4) {
    differing += std::memcmp(&asLoaded[i], &whole[i], 4) != 0;
  }
  return differing;
}

// On a software renderer the menu's picture and the sprites are stored as
// their used parts; every frame comes out as from the whole pictures: the
// menu in flight and landed with both panels, smoothed as it starts and
// unsmoothed as it comes back from a game, and the game's frames.
TEST_F(HiddenPixels, FramesAreTheSameAsFromTheWholePictures) {
  BenchLoadMenuPicture();
  BenchLoadGamePictures();
  const uint32_t menuWhole = StoredWhole("data\\menu.tga");
  const uint32_t spritesWhole = StoredWhole("data\\sprites.tga");
  ASSERT_NE(menuWhole, 0u);
  ASSERT_NE(spritesWhole, 0u);
  const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
  if (IsSoftwareRenderer(renderer)) {
    for (KGraphic *picture : {menuPicture, spritesPicture}) {
      int w = 0, h = 0;
      ASSERT_TRUE(GlRendererStoredSize(picture->texture, &w, &h));
      EXPECT_LT(size_t(w) * h, size_t(picture->width) * picture->height * 3 / 4) << picture->name;
    }
  }
  const std::vector<std::pair<uint32_t, uint32_t>> names = {
      {menuPicture->texture, menuWhole}, {spritesPicture->texture, spritesWhole}};
  for (bool smooth : {true, false}) {
    menuPicture->SetSmoothing(smooth);
    float slide = 0.0f;
    for (int frame = 0; frame <= 60; frame++) {
      MenuFrame(slide);
      if (frame > 40) OptionsPanelFrame(menuPicture);
      if (frame > 50) HighScorePanelFrame(menuPicture);
      slide = slide + 0.05f > 1.0f ? 1.0f : slide + 0.05f;
      std::vector<DrawOp> ops = TakeList();
      if (frame % 10 != 5 && frame != 60) continue;
      SCOPED_TRACE(std::string(smooth ? "smooth" : "unsmoothed") + " menu, frame " +
                   std::to_string(frame));
      EXPECT_EQ(DifferingWithWholePictures(ops, names), 0);
    }
  }
  menuPicture->SetSmoothing(true);
  for (void (*fill)() :
       {+[] { BenchFillWorstField(); }, BenchFillSteadyField, BenchFillShipField}) {
    fill();
    BenchGameFrame();
    EXPECT_EQ(DifferingWithWholePictures(TakeList(), names), 0);
  }
  BackendTextureDestroy(menuWhole);
  BackendTextureDestroy(spritesWhole);
}

// The pause's grab is kept as the records that drew the frame rather than
// its pixels: drawn back whole over its own place it gives the frame pixel
// for pixel, whatever lay under it; drawn any other way, or once a picture
// it drew from is freed, it still gives the frame's pixels, from texels
// made then. A frame that opaque draws do not wholly cover is read back.
TEST_F(HiddenPixels, AGrabKeptAsItsDrawsShowsTheFrameItTook) {
  BenchLoadGamePictures();
  BenchFillSteadyField();
  BenchGameFrame();
  // The backdrop drawn from a copy of a picture of its own, which may be
  // freed.
  const uint32_t copy = StoredWhole("data\\background1.tga");
  ASSERT_NE(copy, 0u);
  std::vector<DrawOp> ops = TakeList();
  for (DrawOp &op : ops) {
    for (KGraphic *picture : backdropPictures) {
      if (op.texture == picture->texture) op.texture = copy;
    }
  }
  // The frame drawn over a grey, grabbed; what a read back would take.
  auto grabFrame = [&ops](KGraphic &grab) {
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::copy(ops.begin(), ops.end(), drawList.ops);
    drawList.count = int(ops.size());
    EXPECT_TRUE(grab.GrabScreen());
    return FrameSoFar();
  };
  // The grab's rectangle drawn at (x, y) over another colour.
  auto show = [](KGraphic &grab, float x1, float y1, float x2, float y2, float x, float y) {
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    grab.DrawRegion(x1, y1, x2, y2, x, y, false, false);
    return FrameSoFar();
  };

  KGraphic grab;
  const std::vector<uint8_t> frame = grabFrame(grab);
  ASSERT_TRUE(GlRendererGrabKeptAsDraws(grab.texture));
  EXPECT_EQ(DifferingPixels(show(grab, 0, 0, 480, 480, 0, 0), frame), 0);
  EXPECT_TRUE(GlRendererGrabKeptAsDraws(grab.texture)) << "drawn in place, no texels made";

  // Its left half on the right of the screen: the frame's own pixels, and
  // the colour under the left half put back after the texels were made
  // where the frame was.
  const std::vector<uint8_t> shifted = show(grab, 0, 0, 240, 480, 240, 0);
  EXPECT_FALSE(GlRendererGrabKeptAsDraws(grab.texture));
  int differing = 0, notPutBack = 0;
  for (int y = 0; y < 480; y++) {
    differing += std::memcmp(&shifted[(y * 480 + 240) * 4], &frame[y * 480 * 4], 240 * 4) != 0;
    for (int x = 0; x < 240; x++) {
      const uint8_t *p = &shifted[(y * 480 + x) * 4];
      notPutBack += p[0] != 255 || p[1] != 0 || p[2] != 255;
    }
  }
  EXPECT_EQ(differing, 0) << "rows whose shifted half differs";
  EXPECT_EQ(notPutBack, 0);
  EXPECT_EQ(DifferingPixels(show(grab, 0, 0, 480, 480, 0, 0), frame), 0);

  // A picture its records drew from freed before it is drawn.
  KGraphic second;
  EXPECT_EQ(DifferingPixels(grabFrame(second), frame), 0);
  ASSERT_TRUE(GlRendererGrabKeptAsDraws(second.texture));
  BackendTextureDestroy(copy);
  EXPECT_FALSE(GlRendererGrabKeptAsDraws(second.texture));
  EXPECT_EQ(DifferingPixels(show(second, 0, 0, 480, 480, 0, 0), frame), 0);

  // A sprite alone over the grey: read back, the grey included.
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const SpriteRect &sign = Sprite(kPauseSign);
  spritesPicture->DrawRegion(sign.x1, sign.y1, sign.x2, sign.y2, 100, 100, false, false);
  KGraphic partial;
  ASSERT_TRUE(partial.GrabScreen());
  EXPECT_FALSE(GlRendererGrabKeptAsDraws(partial.texture));
  const std::vector<uint8_t> partFrame = FrameSoFar();
  EXPECT_EQ(DifferingPixels(show(partial, 0, 0, 480, 480, 0, 0), partFrame), 0);
}

// The cores each of llvmpipe's workers may run on, as the system has them.
std::vector<int> WorkerCoreCounts() {
  std::vector<int> counts;
  DIR *tasks = opendir("/proc/self/task");
  if (!tasks) return counts;
  while (dirent *entry = readdir(tasks)) {
    char path[300], name[32] = {};
    std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
    FILE *comm = std::fopen(path, "r");
    if (!comm) continue;
    bool read = std::fgets(name, sizeof name, comm) != nullptr;
    std::fclose(comm);
    cpu_set_t set;
    if (read && std::strncmp(name, "llvmpipe-", 9) == 0 &&
        sched_getaffinity(std::atoi(entry->d_name), sizeof set, &set) == 0) {
      counts.push_back(CPU_COUNT(&set));
    }
  }
  closedir(tasks);
  return counts;
}

// Where llvmpipe's workers run changes no pixel either: the landed menu
// drawn with them held on one core and spread over all is the same, and
// each move reaches every worker.
TEST_F(HiddenPixels, MenuFramesAreTheSameWithTheWorkersHeldOnOneCore) {
  // llvmpipe with threads must show its workers: a Mesa that named them
  // otherwise would leave them all unheld.
  const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
  const char *threads = std::getenv("LP_NUM_THREADS");
  const bool threaded =
      renderer && std::strstr(renderer, "llvmpipe") && !(threads && std::strcmp(threads, "0") == 0);
  if (!threaded) GTEST_SKIP() << "not llvmpipe with worker threads";
  ASSERT_TRUE(RendererWorkersFind());
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  BenchLoadMenuPicture();
  float slide = 0.0f;
  for (int frame = 0; frame < 60; frame++) {
    MenuFrame(slide);
    slide = slide + 0.05f > 1.0f ? 1.0f : slide + 0.05f;
    if (frame < 59) drawList.count = 0;
  }
  std::vector<DrawOp> ops = TakeList();
  int hidden, vertices;
  RendererWorkersMove(CoresMove::kHold);
  std::vector<int> held = WorkerCoreCounts();
  std::vector<uint8_t> heldPixels = Render(ops, false, &hidden, &vertices);
  RendererWorkersMove(CoresMove::kSpread);
  std::vector<int> spread = WorkerCoreCounts();
  std::vector<uint8_t> spreadPixels = Render(ops, false, &hidden, &vertices);
  ASSERT_FALSE(held.empty());
  for (int cores : held) EXPECT_EQ(cores, 1);
  for (int cores : spread) EXPECT_EQ(cores, CPU_COUNT(&allowed));
  EXPECT_TRUE(heldPixels == spreadPixels);
}

}  // namespace
