// The title menu's background ripple: the grid it starts from, which
// vertices sway and how far, and the warped cells it draws.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/graphics.h"
#include "kit/internal/backend.h"
#include "kit/internal/draw_list.h"
#include "kit/system.h"
#include "shell/menu.h"
#include "shell/title_ripple.h"
#include "support/test_support.h"

namespace {

// Column first, then row: the grid is one flat array laid out row by row, so At(3, 5) reads index
// kRippleColumns * 5 + 3.
const RippleVertex &At(int c, int r) { return TitleRippleGrid[kRippleColumns * r + c]; }

// With rows 15 apart, row 31 lies at y = 465 and row 32 at 480, so the bottom has two still rows
// where the other sides have one.
bool Fixed(int c, int r) { return c == 0 || c == 7 || r == 0 || r >= 31; }

class TitleRipple : public ::testing::Test {
 protected:
  // Runs once for the whole suite: the tests share one window and picture, and only the grid is
  // set afresh before each.
  static void SetUpTestSuite() {
    SystemTools::InitProgramFolder();
    window = new GameWindow();
    window->Create(480, 480, 16, true, "Quilbara");
    picture = new KGraphic();
    // Kept rather than asserted here, so that SetUp fails each test before its body draws with a
    // picture that did not load.
    loaded = picture->LoadPicture(BuildPath("data/menu.tga").c_str(), true, true);
  }
  static void TearDownTestSuite() {
    delete picture;
    delete window;
  }
  void SetUp() override {
    ASSERT_TRUE(loaded);
    TitleRippleInit();
    // Drops draws still queued, since a test counts the operations in drawList from zero.
    BackendFlushDraws();
  }
  static GameWindow *window;
  static KGraphic *picture;
  static bool loaded;
};
GameWindow *TitleRipple::window;
KGraphic *TitleRipple::picture;
bool TitleRipple::loaded;

TEST_F(TitleRipple, StartsAsAFlatGridWithARisingPhasePerRow) {
  for (int r = 0; r < kRippleRows; r++) {
    for (int c = 0; c < kRippleColumns; c++) {
      SCOPED_TRACE(testing::Message() << c << "," << r);
      const RippleVertex &v = At(c, r);
      EXPECT_EQ(v.baseX, 60.0f * c);
      EXPECT_EQ(v.baseY, 15.0f * r);
      EXPECT_EQ(v.textureX, v.baseX);
      EXPECT_EQ(v.textureY, v.baseY);
      EXPECT_EQ(v.screenX, v.baseX);
      EXPECT_EQ(v.screenY, v.baseY);
      // The positions are whole numbers a float holds exactly; the phase is a multiple of 0.05,
      // which it can't, hence the tolerance.
      EXPECT_NEAR(v.phase, 0.05f * (r + 1), 1e-5);
      EXPECT_EQ(v.fixed != 0, Fixed(c, r));
    }
  }
}

TEST_F(TitleRipple, InteriorSwaysWhileTheBorderStaysAndEachCellIsOneWarp) {
  TitleRippleDraw(picture);
  // One frame on: phase 0.05 (r + 1) + 0.005.
  const RippleVertex &v = At(3, 5);
  // Row 5 starts at 0.05 * 6 = 0.3 and one draw makes it 0.305. The vertical sway runs at four
  // times the phase.
  EXPECT_NEAR(v.screenX, 180 + 6 * std::cos(0.305), 1e-4);
  EXPECT_NEAR(v.screenY, 75 + 8 * std::sin(4 * 0.305), 1e-4);

  ASSERT_EQ(drawList.count, 7 * 32);
  for (int r = 0; r < 32; r++) {
    for (int c = 0; c < 7; c++) {
      SCOPED_TRACE(testing::Message() << c << "," << r);
      const DrawOp &op = drawList.ops[7 * r + c];
      EXPECT_EQ(op.kind, kOpWarp);
      // Top left, bottom left, bottom right, top right: the order in which src and dst must both
      // list the corners.
      const RippleVertex *corners[4] = {&At(c, r), &At(c, r + 1), &At(c + 1, r + 1), &At(c + 1, r)};
      for (int i = 0; i < 4; i++) {
        EXPECT_EQ(op.src[2 * i], corners[i]->textureX);
        EXPECT_EQ(op.src[2 * i + 1], corners[i]->textureY);
        EXPECT_EQ(op.dst[2 * i], corners[i]->screenX);
        EXPECT_EQ(op.dst[2 * i + 1], corners[i]->screenY);
      }
    }
  }
  BackendFlushDraws();

  // Over more frames than one turn of the phase (6.28 / 0.005) the border
  // never moves and every phase has wrapped to stay within 0..6.28.
  for (int frame = 0; frame < 1300; frame++) {
    // 1300 steps of 0.005 add 6.5, enough to wrap even the first rows' small starting phases.
    TitleRippleDraw(picture);
    BackendFlushDraws();
  }
  for (int r = 0; r < kRippleRows; r++) {
    for (int c = 0; c < kRippleColumns; c++) {
      const RippleVertex &w = At(c, r);
      if (Fixed(c, r)) {
        EXPECT_EQ(w.screenX, w.baseX);
        EXPECT_EQ(w.screenY, w.baseY);
        continue;
      }
      EXPECT_GE(w.phase, 0.0f);
      EXPECT_LE(w.phase, 6.28f);
    }
  }
}

}  // namespace
