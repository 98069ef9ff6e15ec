// Where llvmpipe's worker threads run. Every frame llvmpipe wakes all its
// workers, each on a core of its own, and they meet twice at a barrier, so
// each frame costs dozens of wake-ups across cores; for a light frame (the
// title menu, a quiet game) those cost more than sharing the fill saves.
// So while frames stay light the SDL kit holds the workers on the core the
// game's own thread runs on, where they take turns without waking other
// cores, and lets them spread over every core again before a heavy frame
// is drawn. The pixels are the same either way: only where the threads run
// changes. The rule is platform-free so it can be tested; window_sdl.cpp
// asks it at every flip it draws and sets the threads' affinity
// (renderer_cores_linux.cpp). Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

#include "kit/internal/draw_list.h"

// A frame is light while the boxes of its records cover at most this many
// pixels (the landed menu's about 540,000, a game's early waves about
// 250,000) and it has at most kLightRecords records: on one core llvmpipe
// fills it in a few milliseconds of the 14. The heaviest frame (3,166
// records) needs every worker.
constexpr int64_t kLightFrameFill = 800000;
constexpr int kLightRecords = 1200;
// Light frames in a row before the workers are held together: at first,
// and once a heavy frame has spread them (a game's late waves), when it
// takes longer, so a game that turns heavy now and then does not move them
// back and forth: the first heavy frame after a hold took about a fifth
// longer on a loaded machine, while the workers settled on their cores.
constexpr int kLightFramesToHold = 30;
constexpr int kLightFramesToHoldAgain = 700;
// While held, they follow the game's thread to the core it has moved to
// every so many frames: when another program keeps that core busy, the
// system moves the game's thread to a freer one, and the workers go after
// it within a second.
constexpr int kFollowFrames = 71;

enum class CoresMove : uint8_t {
  kStay,    // leave them where they are
  kHold,    // hold them on the core the game's thread runs on now
  kSpread,  // let them run on every core the game may use
};

// What the rule knows between frames; starts spread. One program-wide
// instance in the SDL kit, reset when the window opens.
struct RendererCores {
  bool held;        // the workers are held on one core
  int lightRun;     // light frames in a row since the last heavy one
  int sinceMove;    // frames since they were last moved to a core
  bool spreadOnce;  // a heavy frame has spread them since the window opened
};

// The pixels the boxes of a list's records cover on the 480 by 480
// picture, each clipped to it: what llvmpipe has to fill, overlaps counted
// as often as they are drawn.
int64_t DrawListFill(const DrawOp *ops, int count);

// Before a frame's list is drawn: where its workers are to run.
CoresMove RendererCoresBeforeDraw(RendererCores *cores, const DrawOp *ops, int count);

// The SDL kit's side (renderer_cores_linux.cpp; nothing elsewhere than
// Linux). Finds llvmpipe's workers among the program's threads, once the
// context has started them, and the cores the program may run on; false
// when there are none to move.
bool RendererWorkersFind();
// Holds the workers found on the calling thread's core, or spreads them.
void RendererWorkersMove(CoresMove move);
