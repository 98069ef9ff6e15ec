// KGraphic on the headless kit: what each drawing call puts in the draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/graphics.h"
#include "kit/headless/headless.h"
#include "kit/internal/draw_list.h"
#include "kit/internal/window_state.h"
#include "support/test_support.h"

namespace {

// Writes a 32-bit top-left TGA of the given size, every pixel opaque white.
std::string WritePicture(const std::string &folder, const char *name, int width, int height) {
  // A TGA header is 18 bytes. Type 2 is uncompressed true colour, width and height are stored low
  // byte first, and 0x28 means 8 alpha bits with rows from the top.
  std::vector<uint8_t> file(18, 0);
  file[2] = 2;
  file[12] = uint8_t(width), file[13] = uint8_t(width >> 8);
  file[14] = uint8_t(height), file[15] = uint8_t(height >> 8);
  file[16] = 32;
  file[17] = 0x28;
  // Widening to size_t before multiplying keeps the byte count from being worked out in int. A 64
  // by 32 picture adds 8192 bytes.
  file.resize(file.size() + size_t(width) * height * 4, 255);
  std::string path = folder + "/" + name;
  FILE *out = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  return path;
}

// Gives each test its own folder, window and loaded picture. The draw list and current colour are
// globals shared by all tests, so they are put back to a known state here.
class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = MakeTempFolder();
    // The window comes before the picture because a KGraphic made before any window prints an
    // error.
    window = new GameWindow;
    ASSERT_TRUE(window->Create(480, 480, 16, true, "Quilbara"));
    picture = new KGraphic;
    ASSERT_TRUE(
        picture->LoadPicture(WritePicture(folder, "sprites.tga", 64, 32).c_str(), true, true));
    // Clears whatever setup or an earlier test recorded, so tests can count ops from zero.
    drawList.count = 0;
    SetCurrentColor(1, 1, 1, 1);
  }
  void TearDown() override {
    // The picture goes before the window, since destroying it still sends pending ops and gives up
    // its texture. Either pointer may be null, after a failed setup or when a test has deleted the
    // picture itself, and delete accepts that.
    delete picture;
    delete window;
    // With an error code passed, a folder that cannot be removed does not throw out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // Does not check the index. Ops at or past the count are leftovers, so tests assert the count
  // before reading.
  const DrawOp &Op(int i) { return drawList.ops[i]; }

  std::string folder;
  GameWindow *window = nullptr;
  KGraphic *picture = nullptr;
};

// Compares only as many values as are wanted, so a line can be checked by its first four. The
// array must hold at least that many.
void ExpectPoints(const float *got, std::vector<float> want, const char *what) {
  for (size_t i = 0; i < want.size(); i++)
    EXPECT_FLOAT_EQ(got[i], want[i]) << what << " [" << i << "]";
}

TEST_F(Graphics, LoadedPictureKnowsItsSizeAndName) {
  EXPECT_NE(picture->texture, 0u);
  EXPECT_EQ(picture->width, 64);
  EXPECT_EQ(picture->height, 32);
  EXPECT_STREQ(picture->name, "sprites.tga");
}

TEST_F(Graphics, RegionCornersFollowTheFlips) {
  struct Case {
    bool flipX, flipY;
    std::vector<float> src;
  } cases[] = {
      {false, false, {2, 4, 12, 4, 12, 24, 2, 24}},
      {true, false, {12, 4, 2, 4, 2, 24, 12, 24}},
      {false, true, {2, 24, 12, 24, 12, 4, 2, 4}},
      {true, true, {12, 24, 2, 24, 2, 4, 12, 4}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("flipX ") + (c.flipX ? "on" : "off") + " flipY " +
                 (c.flipY ? "on" : "off"));
    drawList.count = 0;
    // A flip swaps source corners and leaves the destination alone. With flipX, the screen's
    // top-left corner takes its texel from x 12 instead of 2.
    picture->DrawRegion(2, 4, 12, 24, 100, -7, c.flipX, c.flipY);
    picture->DrawRegionAlpha(2, 4, 12, 24, 100, -7, c.flipX, c.flipY);
    ASSERT_EQ(drawList.count, 2);
    for (int i = 0; i < 2; i++) {
      ExpectPoints(Op(i).src, c.src, "src");
      // Drawn at the source's own size, 10 by 20, with its top-left at (100, -7).
      ExpectPoints(Op(i).dst, {100, -7, 110, -7, 110, 13, 100, 13}, "dst");
      ExpectPoints(Op(i).rect, {2, 4, 12, 24}, "rect");
      ExpectPoints(Op(i).at, {100, -7}, "at");
      EXPECT_EQ(Op(i).texture, picture->texture);
      EXPECT_EQ(Op(i).texWidth, 64);
      EXPECT_STREQ(Op(i).pic, "sprites.tga");
    }
    EXPECT_EQ(Op(0).kind, kOpRegion);
    EXPECT_EQ(Op(1).kind, kOpAlpha);
  }
}

TEST_F(Graphics, BlendFilterAndWrapStates) {
  picture->SetSmoothing(true);
  picture->SetTextureRepeat(true);
  for (bool normal : {true, false}) {
    SCOPED_TRACE(normal ? "normal" : "additive");
    drawList.count = 0;
    picture->SetAlphaBlend(normal);
    picture->DrawRegion(0, 0, 8, 8, 0, 0, false, false);
    picture->DrawRegionAlpha(0, 0, 8, 8, 0, 0, false, false);
    picture->DrawRegionTransformed(0, 0, 8, 8, 0, 0, 0, 1, 1, false, false);
    picture->DrawWarpedRegion(0, 0, 8, 0, 8, 8, 0, 8, 0, 0, 8, 0, 8, 8, 0, 8);
    KGraphic::FillRect(0, 0, 4, 4, 1, 0, 0, 1);
    KGraphic::DrawLine(0, 0, 4, 4, 1, 0, 0, 1);
    ASSERT_EQ(drawList.count, 6);
    // Turning alpha blend off means additive, not opaque. Fills and lines ignore the setting and
    // stay normal in both rounds.
    uint8_t mode = normal ? kBlendNormal : kBlendAdd;
    EXPECT_EQ(Op(0).blend, kBlendOpaque);  // a plain region never blends
    EXPECT_EQ(Op(1).blend, mode);
    EXPECT_EQ(Op(2).blend, mode);
    EXPECT_EQ(Op(3).blend, mode);
    for (int i = 0; i < 4; i++) {
      EXPECT_TRUE(Op(i).smooth) << i;
      EXPECT_TRUE(Op(i).repeat) << i;
    }
    for (int i = 4; i < 6; i++) {
      EXPECT_EQ(Op(i).blend, kBlendNormal) << i;
      EXPECT_EQ(Op(i).texture, 0u) << i;
    }
  }
}

// The centre of the four destination points, and the direction of the
// picture's top edge (point 1 to point 2).
struct Placement {
  float cx, cy, width, edgeDx, edgeDy;
};

// Averaging the corners gives the centre however the picture is turned. Turning also keeps
// lengths, so the top edge measures the source width times the zoom.
Placement Place(const DrawOp &op) {
  Placement p;
  p.cx = (op.dst[0] + op.dst[2] + op.dst[4] + op.dst[6]) / 4;
  p.cy = (op.dst[1] + op.dst[3] + op.dst[5] + op.dst[7]) / 4;
  p.edgeDx = op.dst[2] - op.dst[0];
  p.edgeDy = op.dst[3] - op.dst[1];
  p.width = std::hypot(p.edgeDx, p.edgeDy);
  return p;
}

TEST_F(Graphics, TransformTurnsCounterClockwiseOnScreenAboutTheCentre) {
  // A 20 by 10 source at (100, 50): centre (110, 55).
  picture->DrawRegionTransformed(0, 0, 20, 10, 100, 50, 90, 2, 0.5f, false, false);
  ASSERT_EQ(drawList.count, 1);
  // Doubled, the picture is 40 by 20, so its top-left corner lies at (-20, -10) from the centre.
  // With y running down, a quarter turn counter-clockwise maps (x, y) to (y, -x), giving (-10, 20)
  // and the point (100, 75).
  const DrawOp &op = Op(0);
  EXPECT_EQ(op.kind, kOpXform);
  // Turned a quarter counter-clockwise and doubled: the top edge, 40 long,
  // now runs upward on screen, and the picture's top-left corner sits at the
  // bottom-left of the turned quad.
  ExpectPoints(op.dst, {100, 75, 100, 35, 120, 35, 120, 75}, "dst");
  // Only the destination is turned; the source corners keep their order, which is what makes the
  // picture appear rotated.
  ExpectPoints(op.src, {0, 0, 20, 0, 20, 10, 0, 10}, "src");
  ExpectPoints(op.color, {1, 1, 1, 0.5f}, "colour");
  EXPECT_FLOAT_EQ(op.angle, 90);
  EXPECT_FLOAT_EQ(op.zoom, 2);
  EXPECT_FLOAT_EQ(op.alpha, 0.5f);

  // A small positive angle leans the picture's top to the left.
  drawList.count = 0;
  picture->DrawRegionTransformed(0, 0, 20, 10, 100, 50, 10, 1, 1, false, false);
  const DrawOp &lean = Op(0);
  // The middle of the top edge starts 5 above the centre. Ten degrees moves it to about (109.1,
  // 50.1), left of the centre and still above it.
  float topMidX = (lean.dst[0] + lean.dst[2]) / 2;
  float topMidY = (lean.dst[1] + lean.dst[3]) / 2;
  EXPECT_LT(topMidX, 110.0f);
  EXPECT_LT(topMidY, 55.0f);
  Placement p = Place(lean);
  EXPECT_NEAR(p.cx, 110, 1e-4);
  EXPECT_NEAR(p.cy, 55, 1e-4);
  EXPECT_NEAR(p.width, 20, 1e-4);
  EXPECT_LT(p.edgeDy, 0.0f);  // the top edge rises toward its right end

  // Zoom alone keeps the centre and scales about it.
  drawList.count = 0;
  picture->DrawRegionTransformed(0, 0, 20, 10, 100, 50, 0, 0.5f, 1, true, false);
  // Half of 20 by 10 is 10 by 5 about (110, 55), hence x from 105 to 115 and y from 52.5 to 57.5.
  // The mirroring shows only in the source points.
  ExpectPoints(Op(0).dst, {105, 52.5f, 115, 52.5f, 115, 57.5f, 105, 57.5f}, "zoomed");
  ExpectPoints(Op(0).src, {20, 0, 0, 0, 0, 10, 20, 10}, "mirrored src");
}

TEST_F(Graphics, TransformDrawsNothingWhenInvisible) {
  struct Case {
    float zoom, alpha;
  } cases[] = {{0, 1}, {1, 0}, {1, -0.25f}, {-0.0f, 1}};
  // The list is not cleared between cases, since each of them must leave it empty. Negative zero
  // counts as zero, and alpha below zero as invisible.
  for (const Case &c : cases) {
    picture->DrawRegionTransformed(0, 0, 8, 8, 0, 0, 30, c.zoom, c.alpha, false, false);
    EXPECT_EQ(drawList.count, 0) << "zoom " << c.zoom << " alpha " << c.alpha;
  }
  // A negative zoom is a turned-over picture, still drawn.
  picture->DrawRegionTransformed(0, 0, 8, 8, 0, 0, 0, -1, 1, false, false);
  EXPECT_EQ(drawList.count, 1);
}

TEST_F(Graphics, CurrentColourTintsUntilATransformFillOrLine) {
  const float tint[4] = {0.25f, 0.5f, 0.75f, 0.5f};
  // Never loaded, so it has no texture; case 5 draws with it.
  KGraphic empty;
  // Each resetter, and how many ops it adds: a transform that draws nothing
  // still puts the colour back to white.
  struct Resetter {
    const char *what;
    int ops;
  } resetters[] = {
      {"transform", 1},
      {"fill", 1},
      {"line", 1},
      {"transform at alpha 0", 0},
      {"transform at zoom 0", 0},
      {"transform of an empty picture", 0},
  };
  // The case numbers are the positions in the table above, so the two must be kept in step.
  auto draw = [&](int which) {
    switch (which) {
      case 0:
        picture->DrawRegionTransformed(0, 0, 8, 8, 0, 0, 0, 1, 1, false, false);
        break;
      case 1:
        KGraphic::FillRect(0, 0, 4, 4, 0, 1, 0, 1);
        break;
      case 2:
        KGraphic::DrawLine(0, 0, 4, 4, 0, 1, 0, 1);
        break;
      case 3:
        picture->DrawRegionTransformed(0, 0, 8, 8, 0, 0, 0, 1, 0, false, false);
        break;
      case 4:
        picture->DrawRegionTransformed(0, 0, 8, 8, 0, 0, 0, 0, 1, false, false);
        break;
      case 5:
        empty.DrawRegionTransformed(0, 0, 8, 8, 0, 0, 0, 1, 1, false, false);
        break;
    }
  };
  for (int resetter = 0; resetter < 6; resetter++) {
    SCOPED_TRACE(resetters[resetter].what);
    drawList.count = 0;
    // Set again in each round, because the resetter of the round before left the colour white.
    SetCurrentColor(tint[0], tint[1], tint[2], tint[3]);
    picture->DrawRegion(0, 0, 8, 8, 0, 0, false, false);
    picture->DrawRegionAlpha(0, 0, 8, 8, 0, 0, false, false);
    picture->DrawWarpedRegion(0, 0, 8, 0, 8, 8, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8);
    draw(resetter);
    picture->DrawRegion(0, 0, 8, 8, 0, 0, false, false);
    // Three tinted ops come first, then the resetter's own if it makes one. The last region is
    // therefore op 4 after a fill and op 3 after a transform at alpha 0.
    const int last = 3 + resetters[resetter].ops;
    ASSERT_EQ(drawList.count, last + 1);
    for (int i = 0; i < 3; i++) {
      ExpectPoints(Op(i).color, {tint[0], tint[1], tint[2], tint[3]}, "tinted colour");
      ExpectPoints(Op(i).tint, {tint[0], tint[1], tint[2], tint[3]}, "tint");
    }
    ExpectPoints(Op(last).color, {1, 1, 1, 1}, "colour after the reset");
  }
  // The transform itself is white times its alpha whatever the tint.
  drawList.count = 0;
  // The colour is red, so a transform that took the tint would lose green and blue.
  SetCurrentColor(1, 0, 0, 1);
  picture->DrawRegionTransformed(0, 0, 8, 8, 0, 0, 0, 1, 0.75f, false, false);
  ExpectPoints(Op(0).color, {1, 1, 1, 0.75f}, "transform colour");
}

TEST_F(Graphics, WarpFillAndLineKeepTheirPoints) {
  // Every coordinate is different, so two swapped arguments cannot go unnoticed.
  picture->DrawWarpedRegion(1, 2, 3, 4, 5, 6, 7, 8, 10, 20, 30, 40, 50, 60, 70, 80);
  KGraphic::FillRect(5, 6, 25, 16, 0.1f, 0.2f, 0.3f, 0.4f);
  KGraphic::DrawLine(1, 2, 301, 402, 1, 0.5f, 0, 1);
  ASSERT_EQ(drawList.count, 3);
  EXPECT_EQ(Op(0).kind, kOpWarp);
  ExpectPoints(Op(0).src, {1, 2, 3, 4, 5, 6, 7, 8}, "warp src");
  ExpectPoints(Op(0).dst, {10, 20, 30, 40, 50, 60, 70, 80}, "warp dst");
  EXPECT_EQ(Op(1).kind, kOpFill);
  ExpectPoints(Op(1).rect, {5, 6, 25, 16}, "fill rect");
  // A fill is given by two opposite corners and recorded as four, clockwise from the top left. A
  // line keeps just its two ends, in the first four values.
  ExpectPoints(Op(1).dst, {5, 6, 25, 6, 25, 16, 5, 16}, "fill dst");
  ExpectPoints(Op(1).color, {0.1f, 0.2f, 0.3f, 0.4f}, "fill colour");
  EXPECT_EQ(Op(2).kind, kOpLine);
  ExpectPoints(Op(2).dst, {1, 2, 301, 402}, "line ends");
  ExpectPoints(Op(2).color, {1, 0.5f, 0, 1}, "line colour");
}

TEST_F(Graphics, EmptyPictureDrawsNothing) {
  KGraphic empty;
  // The file does not exist, so this picture has never held anything.
  EXPECT_FALSE(empty.LoadPicture((folder + "/missing.tga").c_str(), true, true));
  std::string broken = folder + "/broken.tga";
  FILE *f = std::fopen(broken.c_str(), "wb");
  std::fputs("not a picture at all", f);
  std::fclose(f);
  // A failed load also empties a picture that held one.
  KGraphic reloaded;
  // The first load must succeed, or the failed one after it would have nothing to empty.
  ASSERT_TRUE(reloaded.LoadPicture(WritePicture(folder, "a.tga", 4, 4).c_str(), true, true));
  EXPECT_FALSE(reloaded.LoadPicture(broken.c_str(), true, true));
  for (KGraphic *p : {&empty, &reloaded}) {
    EXPECT_EQ(p->texture, 0u);
    EXPECT_EQ(p->width, 0);
    drawList.count = 0;
    // Each of the four ways to draw a picture has to check for a missing texture, so all are
    // called.
    p->DrawRegion(0, 0, 8, 8, 0, 0, false, false);
    p->DrawRegionAlpha(0, 0, 8, 8, 0, 0, false, false);
    p->DrawRegionTransformed(0, 0, 8, 8, 0, 0, 0, 1, 1, false, false);
    p->DrawWarpedRegion(0, 0, 8, 0, 8, 8, 0, 8, 0, 0, 8, 0, 8, 8, 0, 8);
    EXPECT_EQ(drawList.count, 0);
  }
}

TEST_F(Graphics, FullListIsFlushedAndRecordingGoesOn) {
  // The bound is inclusive, one call more than the list holds. The full list is sent off, and only
  // the last call is left as op 0, known by its x position.
  for (int i = 0; i <= kDrawListCapacity; i++)
    picture->DrawRegion(0, 0, 8, 8, short(i % 480), 0, false, false);
  ASSERT_EQ(drawList.count, 1);
  EXPECT_FLOAT_EQ(Op(0).at[0], float(kDrawListCapacity % 480));
}

TEST_F(Graphics, ScreenFollowsTheLivePictures) {
  // The fixture's picture is the sprite sheet.
  EXPECT_STREQ(HeadlessScreen(), "game");
  // Pictures are made with new so that the test decides when each one dies. The screen name
  // follows which are alive: pause while a grab exists, game with the sprite sheet, menu with
  // neither.
  KGraphic *grab = new KGraphic;
  // Leaves an op pending, so that the empty list after the grab means something was sent.
  picture->DrawRegion(0, 0, 8, 8, 0, 0, false, false);
  ASSERT_TRUE(grab->GrabScreen());
  EXPECT_EQ(grab->width, 480);
  EXPECT_EQ(grab->height, 480);
  EXPECT_NE(grab->texture, 0u);
  EXPECT_STREQ(HeadlessScreen(), "pause");
  // The grab took everything drawn before it.
  EXPECT_EQ(drawList.count, 0);
  grab->DrawRegion(0, 0, 480, 480, 0, 0, false, false);
  // Destroying a picture sends what is pending before its texture goes.
  delete grab;
  EXPECT_EQ(drawList.count, 0);
  EXPECT_STREQ(HeadlessScreen(), "game");
  delete picture;
  // The fixture's teardown deletes this pointer too, so it must not keep the old address.
  picture = nullptr;
  EXPECT_STREQ(HeadlessScreen(), "menu");
}

TEST(GraphicsWithoutWindow, PictureBeforeTheWindowShowsTheMessage) {
  // This flag is global and a window created by an earlier test may have set it, so it is cleared
  // to act as if none had been. The test does without the fixture because that would open a window
  // first.
  windowState.screenSizeSet = false;
  ::testing::internal::CaptureStderr();
  { KGraphic early; }
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("KGraphic::SetScreenSize Not Called!"), std::string::npos) << said;

  GameWindow window;
  // Creating the window is what makes the message stop: the same construction afterwards must
  // print nothing at all.
  ASSERT_TRUE(window.Create(480, 480, 16, true, "Quilbara"));
  ::testing::internal::CaptureStderr();
  { KGraphic later; }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
