// The mixer on its own: sums and their limits, long renders, the clip table,
// a missing device, and a render thread running beside the game thread.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "kit/internal/mixer.h"
#include "kit/sound_fixtures.h"

namespace {

PcmSound Sound(int channels, std::vector<int16_t> samples) {
  PcmSound sound;
  sound.rate = kMixerRate;
  sound.channels = channels;
  sound.samples = std::move(samples);
  return sound;
}

TEST(MixerTest, LoudSumsBendTowardFullScaleInsteadOfWrapping) {
  const int high = MixerSampleCreate(Sound(1, std::vector<int16_t>(100, 30000)), 2, false);
  const int low = MixerSampleCreate(Sound(2, std::vector<int16_t>(200, -30000)), 2, false);
  const int quiet = MixerSampleCreate(Sound(1, std::vector<int16_t>(100, 10000)), 2, false);
  const int mid = MixerSampleCreate(Sound(1, std::vector<int16_t>(100, 14000)), 2, false);
  ASSERT_GE(high, 0);
  ASSERT_GE(low, 0);
  ASSERT_GE(quiet, 0);
  ASSERT_GE(mid, 0);
  MixerSamplePlay(high, 100, 100);
  MixerSamplePlay(high, 100, 100);
  std::vector<int16_t> out = Render(10);
  EXPECT_GT(out[0], 32700);
  EXPECT_GT(out[1], 32700);
  MixerClipStop(high);
  MixerSamplePlay(low, 100, 100);
  MixerSamplePlay(low, 100, 100);
  out = Render(10);
  EXPECT_LT(out[0], -32700);
  EXPECT_LT(out[1], -32700);
  MixerClipStop(low);

  // Under three quarters of full scale the sum is exact; above it, bent
  // below the straight sum but still louder than a quieter sum.
  MixerSamplePlay(quiet, 100, 100);
  MixerSamplePlay(quiet, 100, 100);
  out = Render(10);
  EXPECT_EQ(out[0], 20000);
  MixerClipStop(quiet);
  MixerSamplePlay(mid, 100, 100);
  MixerSamplePlay(mid, 100, 100);
  out = Render(10);
  EXPECT_GT(out[0], 24576);
  EXPECT_LT(out[0], 28000);
  MixerClipDestroy(high);
  MixerClipDestroy(low);
  MixerClipDestroy(quiet);
  MixerClipDestroy(mid);
}

TEST(MixerTest, LongRenderFollowsTheSoundAcrossItsInnerChunks) {
  // Stereo ramp, left rising and right falling, longer than several of the
  // render's work chunks; rendered in one call of an odd length. It stays
  // under the limiter's knee so every sample comes out exact.
  const int frames = 5000;
  std::vector<int16_t> ramp;
  for (int i = 0; i < frames; ++i) {
    ramp.push_back((int16_t)(i * 4));
    ramp.push_back((int16_t)(-i * 4));
  }
  const int clip = MixerSampleCreate(Sound(2, ramp), 1, false);
  ASSERT_GE(clip, 0);
  MixerSamplePlay(clip, 100, 100);
  const std::vector<int16_t> out = Render(frames + 3);
  for (int i = 0; i < frames; ++i) {
    ASSERT_EQ(out[2 * i], i * 4) << "frame " << i;
    ASSERT_EQ(out[2 * i + 1], -i * 4) << "frame " << i;
  }
  EXPECT_EQ(out[2 * frames], 0);
  EXPECT_FALSE(MixerClipPlaying(clip));
  MixerClipDestroy(clip);
}

TEST(MixerTest, MonoSoundsOnBothSidesAndStereoKeepsItsSides) {
  const int mono = MixerSampleCreate(Sound(1, {1000, 2000, 3000}), 1, false);
  const int stereo = MixerSampleCreate(Sound(2, {100, -100, 200, -200, 300, -300}), 1, false);
  MixerSamplePlay(mono, 100, 100);
  MixerSamplePlay(stereo, 100, 100);
  const std::vector<int16_t> out = Render(4);
  const std::vector<int16_t> want = {1100, 900, 2200, 1800, 3300, 2700, 0, 0};
  EXPECT_EQ(out, want);
  MixerClipDestroy(mono);
  MixerClipDestroy(stereo);
}

TEST(MixerTest, FullTableRefusesNewClipsUntilOneIsFreed) {
  std::vector<int> handles;
  for (int i = 0; i < kMixerClipCount; ++i) {
    handles.push_back(MixerSampleCreate(Sound(1, {1}), 1, false));
    ASSERT_GE(handles.back(), 0) << i;
  }
  EXPECT_EQ(MixerSampleCreate(Sound(1, {1}), 1, false), -1);
  EXPECT_EQ(MixerSampleCreate(Sound(1, {}), 1, false), -1) << "an empty sound is no clip either";
  MixerClipDestroy(handles[17]);
  const int again = MixerSampleCreate(Sound(1, {1}), 1, false);
  EXPECT_EQ(again, handles[17]);
  for (int h : handles) MixerClipDestroy(h);
  // A freed handle is inert.
  MixerSamplePlay(handles[3], 100, 100);
  EXPECT_FALSE(MixerClipPlaying(handles[3]));
}

TEST(MixerTest, WithoutAnOutputNothingStarts) {
  const int clip = MixerSampleCreate(Sound(1, std::vector<int16_t>(100, 500)), 1, false);
  MixerSetOutputAvailable(false);
  MixerSamplePlay(clip, 100, 100);
  EXPECT_FALSE(MixerClipPlaying(clip));
  MixerSetOutputAvailable(true);
  MixerSamplePlay(clip, 100, 100);
  EXPECT_TRUE(MixerClipPlaying(clip));
  MixerClipDestroy(clip);
}

// The SDL arrangement: the render runs on its own thread holding the device
// lock, the game thread makes every change inside the same lock. Sounds are
// made, played and destroyed under a render that never stops; run under the
// sanitizer build this shows any read of freed or half-made state.
std::mutex deviceLock;
void LockDevice() { deviceLock.lock(); }
void UnlockDevice() { deviceLock.unlock(); }

TEST(MixerTest, GameThreadChangesAreSafeBesideARenderThread) {
  MixerSetLockHooks(LockDevice, UnlockDevice);
  std::atomic<bool> running{true};
  std::atomic<long> rendered{0};
  std::thread device([&] {
    int16_t buffer[512 * 2];
    while (running.load()) {
      {
        std::lock_guard<std::mutex> hold(deviceLock);
        MixerRender(buffer, 512);
      }
      ++rendered;
      std::this_thread::yield();
    }
  });
  // Enough rounds that both threads have had plenty of turns.
  for (int round = 0; round < 300 || (rendered.load() < 300 && round < 1000000); ++round) {
    const int clip =
        MixerSampleCreate(Sound(1, std::vector<int16_t>(2000 + round, 700)), 3, round % 2);
    ASSERT_GE(clip, 0);
    for (int p = 0; p < 4; ++p) MixerSamplePlay(clip, 100, 100);
    if (round % 3 == 0) MixerClipStop(clip);
    MixerClipPlaying(clip);
    MixerClipDestroy(clip);
  }
  running = false;
  device.join();
  MixerSetLockHooks(nullptr, nullptr);
  EXPECT_GE(rendered.load(), 300);
}

}  // namespace
