// The audio device coming and going under the running game: sounds go on
// playing silently (and end when they would have) while there is none, and
// the next device that appears takes the mix over.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <utility>

#include "kit/internal/audio_sdl.h"
#include "kit/internal/decode_pcm.h"
#include "kit/internal/mixer.h"
#include "sdl/sdl_fixture.h"

namespace {

// A clip of `millis` of a quiet tone, started at once.
int PlayTone(int millis) {
  PcmSound sound;
  sound.rate = kMixerRate;
  sound.channels = 1;
  sound.samples.assign(size_t(kMixerRate) * millis / 1000, 0);
  for (size_t i = 0; i < sound.samples.size(); i++) sound.samples[i] = (i / 50) % 2 ? 2000 : -2000;
  int handle = MixerSampleCreate(std::move(sound), 1, false);
  MixerSamplePlay(handle, 100, 100);
  return handle;
}

void PushDeviceEvent(Uint32 type, Uint32 which) {
  SDL_Event e{};
  e.type = type;
  e.adevice.which = which;
  e.adevice.iscapture = 0;
  SDL_PushEvent(&e);
}

class AudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    window = OpenSdlTestWindow();
    ASSERT_NE(window, nullptr) << "no OpenGL context on the offscreen driver";
  }
  void TearDown() override {
    // Whatever the test did, the run goes on with the dummy device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!SdlAudioDevice()) {
      SdlAudioClose();
      SdlAudioOpen();
    }
  }
  // Runs the flip's audio work over `millis` of clock from `start`, as a
  // flip every 14 ms would.
  static void ServeFor(uint32_t start, int millis) {
    for (int t = 14; t <= millis; t += 14) SdlAudioService(start + uint32_t(t));
  }
  GameWindow *window = nullptr;
};

TEST_F(AudioDevice, ALostDeviceLeavesTheMixRunningUntilTheNextOneOpens) {
  SDL_AudioDeviceID first = SdlAudioDevice();
  ASSERT_NE(first, 0u) << "the dummy driver gave no device";
  int tone = PlayTone(1000);
  EXPECT_TRUE(MixerClipPlaying(tone));

  // Unplugged: the device closes, the tone plays on without one.
  PushDeviceEvent(SDL_AUDIODEVICEREMOVED, first);
  window->FlipFrame(false, true);
  EXPECT_EQ(SdlAudioDevice(), 0u);
  uint32_t lost = SDL_GetTicks();
  EXPECT_TRUE(MixerClipPlaying(tone));
  // A second has gone by the clock: over, as it would be with a device. No
  // new device is tried before the retry time.
  ServeFor(lost, 1200);
  EXPECT_FALSE(MixerClipPlaying(tone));
  EXPECT_EQ(SdlAudioDevice(), 0u);

  // A sound started with no device starts; at the retry a device opens and
  // the tone carries on through it.
  MixerSamplePlay(tone, 100, 100);
  EXPECT_TRUE(MixerClipPlaying(tone));
  SdlAudioService(lost + kAudioRetryMillis + 100);
  EXPECT_NE(SdlAudioDevice(), 0u);
  EXPECT_TRUE(MixerClipPlaying(tone));
  MixerClipDestroy(tone);
}

TEST_F(AudioDevice, StartingWithoutADeviceOpensTheFirstThatAppears) {
  SdlAudioClose();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioOpen();
  ASSERT_EQ(SdlAudioDevice(), 0u);
  uint32_t start = SDL_GetTicks();
  int tone = PlayTone(300);
  EXPECT_TRUE(MixerClipPlaying(tone)) << "with no device nothing would ever stop";
  ServeFor(start, 500);
  EXPECT_FALSE(MixerClipPlaying(tone));
  // Still none at the retry: the game goes on.
  const uint32_t firstTry = start + kAudioRetryMillis + 100;
  SdlAudioService(firstTry);
  EXPECT_EQ(SdlAudioDevice(), 0u);
  // A device comes without being announced: the failed try doubled the wait,
  // so it is not tried again after 2 s but after 4 s.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudioService(firstTry + kAudioRetryMillis + 100);
  EXPECT_EQ(SdlAudioDevice(), 0u);
  SdlAudioService(firstTry + 2 * kAudioRetryMillis + 100);
  EXPECT_NE(SdlAudioDevice(), 0u);
  SdlAudioClose();
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioOpen();
  ASSERT_EQ(SdlAudioDevice(), 0u);

  // A device is announced: it is opened at once, without waiting for a retry.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  PushDeviceEvent(SDL_AUDIODEVICEADDED, 0);
  window->FlipFrame(false, true);
  EXPECT_NE(SdlAudioDevice(), 0u);
  MixerClipDestroy(tone);
}

// Runs at exit after every exit handler registered later than itself, and
// before the static records of the kit built earlier are destroyed: the
// device must be closed by then, or SDL's audio thread would go on mixing
// samples that the mixer's table is about to free.
void ExitUnlessDeviceClosed() { std::_Exit(SdlAudioDevice() == 0 ? 0 : 3); }

// A program that ends with the window and a sound still open: a fresh
// process (the threadsafe style re-runs the test program) registers the
// check before the kit opens its device.
TEST(AudioDeviceAtExit, IsClosedBeforeTheKitsRecordsAreDestroyed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit(ExitUnlessDeviceClosed);
        if (!OpenSdlTestWindow() || !SdlAudioDevice()) std::_Exit(2);
        const int tone = PlayTone(5000);
        MixerSamplePlay(tone, 100, 100);
        SDL_Delay(50);  // the audio thread is mixing it
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
