// Nothing is allocated per frame: a counting operator new watches the game
// thread through 10,000 frames of one long game, played by the bot with one
// pause in the middle. The only allocations allowed are the pause's picture,
// made as the pause begins.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "kit/graphics.h"
#include "shell/entry.h"
#include "soak/soak_bot.h"

namespace {

// Only the thread that runs the game is watched: the kit's music worker
// decodes ahead on its own thread, which no frame waits for.
thread_local bool onGameThread = false;
std::atomic<long> gameThreadAllocations{0};
std::atomic<long> otherThreadAllocations{0};

void CountAllocation() {
  if (onGameThread) {
    if (!soakBotBusy) gameThreadAllocations++;
  } else {
    otherThreadAllocations++;
  }
}

void *Allocate(std::size_t size) {
  CountAllocation();
  void *p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void *AllocateAligned(std::size_t size, std::align_val_t alignment) {
  CountAllocation();
  const std::size_t a = static_cast<std::size_t>(alignment);
  void *p = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void *operator new(std::size_t size) { return Allocate(size); }
void *operator new[](std::size_t size) { return Allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void *operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void *operator new(std::size_t size, std::align_val_t a, const std::nothrow_t &) noexcept {
  try {
    return AllocateAligned(size, a);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t &) noexcept {
  try {
    return AllocateAligned(size, a);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }

namespace {

constexpr int kWarmUpFrames = 100;  // a game's set-up and first frames
constexpr int kWatchedFrames = 10000;
constexpr int kPauseAt = 5000;  // game frame of the one pause

struct Watch {
  long last;  // the counter at the previous flip
  int framesWatched;
  int pausedFrames;
  long pauseAllocations;  // made while the pause was showing
  int framesWithPauseAllocations;
  long otherAllocations;  // anywhere else in the watched frames
  int firstOffendingFrame;
  long workerAtStart, workerAtEnd;  // other threads' counter over the watched frames
  bool done;
};

Watch watch;

void AfterFrame() {
  const long now = gameThreadAllocations.load();
  const long made = now - watch.last;
  watch.last = now;
  if (watch.done || !SoakInGame() || SoakGameFrames() < kWarmUpFrames) return;

  if (watch.framesWatched++ == 0) watch.workerAtStart = otherThreadAllocations.load();
  if (SoakPaused()) {
    watch.pausedFrames++;
    watch.pauseAllocations += made;
    if (made > 0) watch.framesWithPauseAllocations++;
  } else if (made > 0) {
    watch.otherAllocations += made;
    if (watch.firstOffendingFrame < 0) watch.firstOffendingFrame = SoakGameFrames();
  }
  if (watch.framesWatched >= kWatchedFrames) {
    watch.done = true;
    watch.workerAtEnd = otherThreadAllocations.load();
    gameWindow->Terminate();
  }
}

}  // namespace

TEST(NoAllocation, AGameFrameAllocatesNothingButThePausePicture) {
  // The counter sees this thread's allocations.
  onGameThread = true;
  const long before = gameThreadAllocations.load();
  int *volatile probe = new int(3);
  delete probe;
  ASSERT_EQ(gameThreadAllocations.load() - before, 1);

  watch = Watch{};
  watch.last = gameThreadAllocations.load();
  watch.firstOffendingFrame = -1;
  SoakOptions options;
  options.seed = 7;
  options.frames = 100000;  // the watch closes the window long before
  options.keepLives = true;
  options.firstPause = kPauseAt;
  options.pauseEvery = 1000000;
  options.afterFrame = AfterFrame;
  const SoakResult result = RunSoak(options);
  onGameThread = false;

  std::printf(
      "watched %d game frames (%d paused): %ld allocations outside the pause, %ld inside it "
      "in %d frame(s); %ld on other threads meanwhile\n",
      watch.framesWatched, watch.pausedFrames, watch.otherAllocations, watch.pauseAllocations,
      watch.framesWithPauseAllocations, watch.workerAtEnd - watch.workerAtStart);
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.games, 1);
  EXPECT_EQ(result.pauses, 1);
  ASSERT_EQ(watch.framesWatched, kWatchedFrames);
  EXPECT_GT(result.bestScore, 0) << "the bot must have fought for the frames to count";

  EXPECT_EQ(watch.otherAllocations, 0) << "first at game frame " << watch.firstOffendingFrame;
  // The pause makes its picture once, as it begins, and nothing more.
  EXPECT_GT(watch.pausedFrames, 0);
  EXPECT_GT(watch.pauseAllocations, 0);
  EXPECT_EQ(watch.framesWithPauseAllocations, 1);
}
