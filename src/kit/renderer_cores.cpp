// Holding llvmpipe's workers on one core while frames are light
// (internal/renderer_cores.h).
#include "kit/internal/renderer_cores.h"

#include <cmath>

#include "kit/internal/window_fit.h"

// Estimates the pixels a draw list covers and, from that and the record count, sorts frames into
// light and heavy. A long enough run of light frames asks for the hold, while a single heavy one
// ends it at once. The run and the hold live in the caller's RendererCores between calls, so the
// decision must be asked once per frame.
int64_t DrawListFill(const DrawOp *ops, int count) {
  int64_t fill = 0;
  for (int i = 0; i < count; i++) {
    const DrawOp &op = ops[i];
    if (op.kind == kOpGrab) continue;
    // A line's box is its two points; a quad's its four.
    int points = op.kind == kOpLine ? 2 : 4;
    float minX = op.dst[0], maxX = op.dst[0], minY = op.dst[1], maxY = op.dst[1];
    for (int c = 1; c < points; c++) {
      minX = std::fmin(minX, op.dst[c * 2]), maxX = std::fmax(maxX, op.dst[c * 2]);
      minY = std::fmin(minY, op.dst[c * 2 + 1]), maxY = std::fmax(maxY, op.dst[c * 2 + 1]);
    }
    // A quad wholly off the picture ends with max below min and adds nothing: x from -20 to -5
    // becomes 0 to -5.
    minX = std::fmax(minX, 0.0f), minY = std::fmax(minY, 0.0f);
    maxX = std::fmin(maxX, float(kPictureSize)), maxY = std::fmin(maxY, float(kPictureSize));
    // A line lights at least its one-pixel-wide run.
    if (op.kind == kOpLine)
      maxX = std::fmax(maxX, minX + 1.0f), maxY = std::fmax(maxY, minY + 1.0f);
    // Overlapping shapes each count in full.
    if (maxX > minX && maxY > minY) fill += int64_t(std::ceil((maxX - minX) * (maxY - minY)));
  }
  return fill;
}

CoresMove RendererCoresBeforeDraw(RendererCores *cores, const DrawOp *ops, int count) {
  // The count is tested first, so a long list is never measured.
  bool light = count <= kLightRecords && DrawListFill(ops, count) <= kLightFrameFill;
  if (!light) {
    cores->lightRun = 0;
    if (!cores->held) return CoresMove::kStay;
    cores->held = false;
    // Never cleared here: every later hold waits for kLightFramesToHoldAgain.
    cores->spreadOnce = true;
    return CoresMove::kSpread;
  }
  const int toHold = cores->spreadOnce ? kLightFramesToHoldAgain : kLightFramesToHold;
  if (cores->lightRun < toHold) cores->lightRun++;
  if (cores->held) {
    // While held, kHold is returned again on every kFollowFrames-th light frame.
    if (++cores->sinceMove < kFollowFrames) return CoresMove::kStay;
    cores->sinceMove = 0;
    return CoresMove::kHold;
  }
  if (cores->lightRun < toHold) return CoresMove::kStay;
  cores->held = true;
  cores->sinceMove = 0;
  return CoresMove::kHold;
}
