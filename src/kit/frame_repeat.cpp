// The last presented frame's draw list, kept to tell a repeated frame.
#include "kit/internal/frame_repeat.h"

#include <cstring>

// A copy of the records the window shows, in order. Only valid frames are
// compared; every record counts, the trace's fields included, so any change
// at all in what the game asked draws the frame again.
struct PresentedFrame {
  DrawOp ops[kDrawListCapacity];
  int count;
  float fadeOpacity;
  bool valid;  // the window shows exactly these records; cleared by FrameForget
};

static PresentedFrame presented;

bool FrameRepeatsLast(const DrawOp *ops, int count, float fadeOpacity) {
  if (!presented.valid || count != presented.count || fadeOpacity != presented.fadeOpacity) {
    return false;
  }
  return count == 0 || std::memcmp(ops, presented.ops, sizeof(DrawOp) * size_t(count)) == 0;
}

void FrameRemember(const DrawOp *ops, int count, float fadeOpacity) {
  if (count < 0 || count > kDrawListCapacity) {
    presented.valid = false;
    return;
  }
  if (count > 0) std::memcpy(presented.ops, ops, sizeof(DrawOp) * size_t(count));
  presented.count = count;
  presented.fadeOpacity = fadeOpacity;
  presented.valid = true;
}

void FrameForget() { presented.valid = false; }
