// Where the kit holds llvmpipe's workers: on one core after a run of light
// frames, following the game's thread, spread again before any heavy frame.
#include <gtest/gtest.h>

#include <vector>

#include "kit/internal/renderer_cores.h"

namespace {

DrawOp Quad(float x0, float y0, float x1, float y1, uint8_t kind = kOpAlpha) {
  DrawOp op{};
  op.kind = kind;
  const float dst[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  for (int i = 0; i < 8; i++) op.dst[i] = dst[i];
  return op;
}

TEST(RendererCores, FillCountsEachRecordsBoxOnThePicture) {
  DrawOp turned = Quad(0, 0, 0, 0);
  const float diamond[8] = {50, 0, 100, 50, 50, 100, 0, 50};
  for (int i = 0; i < 8; i++) turned.dst[i] = diamond[i];
  DrawOp line = Quad(0, 0, 0, 0, kOpLine);
  line.dst[0] = 10, line.dst[1] = 5, line.dst[2] = 30, line.dst[3] = 5;
  struct Case {
    const char *what;
    DrawOp op;
    int64_t fill;
  } cases[] = {
      {"a sprite", Quad(10, 20, 42, 36), 32 * 16},
      {"half off the left and top", Quad(-10, -20, 10, 20), 10 * 20},
      {"past the right and bottom", Quad(470, 400, 600, 900), 10 * 80},
      {"wholly off", Quad(500, 0, 600, 100), 0},
      {"a turned quad, by its box", turned, 100 * 100},
      {"a level line, one row high", line, 20},
      {"a grab draws nothing", Quad(0, 0, 480, 480, kOpGrab), 0},
  };
  for (const Case &c : cases) EXPECT_EQ(DrawListFill(&c.op, 1), c.fill) << c.what;
  std::vector<DrawOp> overlapping(3, Quad(0, 0, 480, 480));
  EXPECT_EQ(DrawListFill(overlapping.data(), 3), 3 * 480 * 480) << "overlaps count each time";
}

// The rule's moves over a sequence of frames.
struct Frames {
  RendererCores cores{};
  std::vector<DrawOp> light{std::vector<DrawOp>(200, Quad(0, 0, 60, 15))};
  CoresMove Light() { return RendererCoresBeforeDraw(&cores, light.data(), int(light.size())); }
  CoresMove Of(const std::vector<DrawOp> &ops) {
    return RendererCoresBeforeDraw(&cores, ops.data(), int(ops.size()));
  }
  // Light frames until the next move other than staying; how many it took.
  int LightUntilMove(CoresMove *move, int limit = 1000) {
    for (int n = 1; n <= limit; n++) {
      *move = Light();
      if (*move != CoresMove::kStay) return n;
    }
    return -1;
  }
};

TEST(RendererCores, HeldAfterARunOfLightFramesAndFollowingTheGamesThread) {
  Frames f;
  CoresMove move;
  EXPECT_EQ(f.LightUntilMove(&move), kLightFramesToHold);
  EXPECT_EQ(move, CoresMove::kHold);
  EXPECT_TRUE(f.cores.held);
  // Held, they are moved again to wherever the game's thread has gone.
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(f.LightUntilMove(&move), kFollowFrames);
    EXPECT_EQ(move, CoresMove::kHold);
  }
}

TEST(RendererCores, SpreadBeforeAnyHeavyFrameAndHeldAgainOnlyAfterALongerRun) {
  std::vector<DrawOp> manyRecords(kLightRecords + 1, Quad(0, 0, 2, 2));
  std::vector<DrawOp> bigFill(4, Quad(0, 0, 480, 480));
  ASSERT_GT(DrawListFill(bigFill.data(), 4), kLightFrameFill);
  std::vector<DrawOp> atTheLimits(kLightRecords, Quad(0, 0, 0, 0));
  for (int i = 0; i < 5; i++) atTheLimits[i] = Quad(0, 0, 400, 400);
  ASSERT_EQ(DrawListFill(atTheLimits.data(), kLightRecords), kLightFrameFill);
  struct Case {
    const char *what;
    const std::vector<DrawOp> *heavy;
  } cases[] = {{"too many records", &manyRecords}, {"too many pixels", &bigFill}};
  for (const Case &c : cases) {
    Frames f;
    CoresMove move;
    ASSERT_EQ(f.LightUntilMove(&move), kLightFramesToHold) << c.what;
    EXPECT_EQ(f.Of(*c.heavy), CoresMove::kSpread) << c.what;
    EXPECT_FALSE(f.cores.held) << c.what;
    // Once spread by a heavy frame they wait longer to be held again, and
    // light frames broken by a heavy one start their run again.
    for (int i = 0; i < kLightFramesToHoldAgain - 1; i++) ASSERT_EQ(f.Light(), CoresMove::kStay);
    EXPECT_EQ(f.Of(*c.heavy), CoresMove::kStay) << c.what << ": already spread";
    EXPECT_EQ(f.LightUntilMove(&move), kLightFramesToHoldAgain) << c.what;
    EXPECT_EQ(move, CoresMove::kHold);
    EXPECT_EQ(f.Of(atTheLimits), CoresMove::kStay) << "a frame at both limits is still light";
    EXPECT_EQ(f.Of(*c.heavy), CoresMove::kSpread) << c.what;
  }
}

}  // namespace
