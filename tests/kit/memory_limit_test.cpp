// The sound loaders and the music worker under an address-space limit, as
// `ulimit -v` sets it: a sound whose decoded samples do not fit is silent, a
// music stream that cannot have its worker thread does not play, and the
// program goes on (no std::bad_alloc or std::system_error escapes). Each case
// runs in a child process with the limit set a few megabytes above what it
// already maps.
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "kit/internal/decode_ogg.h"
#include "kit/internal/decode_wav.h"
#include "kit/internal/mixer.h"
#include "kit/internal/vorbis_room.h"
#include "kit/sound.h"
#include "kit/sound_fixtures.h"
#include "support/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUILBARA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILBARA_ASAN 1
#endif
#endif

namespace {

// AddressSanitizer maps terabytes of shadow memory up front: no address
// space limit leaves it room.
#ifdef QUILBARA_ASAN
constexpr bool kUnderAsan = true;
#else
constexpr bool kUnderAsan = false;
#endif
#define SKIP_UNDER_ASAN() \
  if (kUnderAsan) GTEST_SKIP() << "an address-space limit and AddressSanitizer do not mix"

// Limits the address space (soft limit only, so it can be lifted again) to
// what the process maps now plus `roomBytes`.
bool LimitAddressSpace(size_t roomBytes) {
  // Large blocks from fresh mappings, and the heap's free top handed back:
  // otherwise memory the parent freed stays mapped and counts as room.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  malloc_trim(0);
  FILE *statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  const bool read = statm && std::fscanf(statm, "%lu", &pages) == 1;
  if (statm) std::fclose(statm);
  if (!read) return false;
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0) return false;
  limit.rlim_cur = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + roomBytes;
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

void LiftAddressSpaceLimit() {
  struct rlimit limit;
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_AS, &limit);
}

// Ends the child with a failure the parent's EXPECT_EXIT shows.
#define CHILD_CHECK(condition)                                      \
  do {                                                              \
    if (!(condition)) {                                             \
      std::fprintf(stderr, "child check failed: %s\n", #condition); \
      _exit(1);                                                     \
    }                                                               \
  } while (0)

constexpr size_t kMegabyte = 1 << 20;

struct SampleCase {
  const char *what;
  // Makes the file (in the parent, without a limit) and returns its path.
  std::string (*make)(const std::string &folder);
  size_t room;  // address space left above what the child maps
  // In the child, under the limit: the stage that must fail does, and the
  // ones before it did not.
  bool (*stagesUnderLimit)(const std::string &path);
};

// The game's menu music as a sample: under 1 MB of file, 18 MB decoded.
std::string MenuMusic(const std::string &) { return BuildPath("data/audio/menu.ogg"); }

// 8-bit samples: the decoded sound is twice the file.
std::string EightBitWav(const std::string &folder) {
  const std::string path = folder + "/eight.wav";
  WriteBytes(path, MakeWav(44100, 1, 8, std::vector<int16_t>(16 * kMegabyte, 2560)));
  return path;
}

// 11025 Hz: the mixer's rate makes it four times longer.
std::string SlowRateWav(const std::string &folder) {
  const std::string path = folder + "/slow.wav";
  WriteBytes(path, MakeWav(11025, 1, 16, std::vector<int16_t>(4 * kMegabyte, 1000)));
  return path;
}

const SampleCase kSampleCases[] = {
    {"Ogg decoded past the limit", MenuMusic, 8 * kMegabyte,
     [](const std::string &path) {
       std::vector<uint8_t> bytes;
       CHILD_CHECK(ReadWholeFile(path.c_str(), &bytes));  // the file itself fits
       bytes = std::vector<uint8_t>();
       PcmSound sound;
       CHILD_CHECK(!OggLoadFile(path.c_str(), &sound));
       return sound.samples.empty();
     }},
    {"8-bit WAV doubled past the limit", EightBitWav, 24 * kMegabyte,
     [](const std::string &path) {
       std::vector<uint8_t> bytes;
       CHILD_CHECK(ReadWholeFile(path.c_str(), &bytes));
       bytes = std::vector<uint8_t>();
       PcmSound sound;
       CHILD_CHECK(!WavLoadFile(path.c_str(), &sound));
       return sound.samples.empty();
     }},
    {"WAV converted to the mixer's rate past the limit", SlowRateWav, 24 * kMegabyte,
     [](const std::string &path) {
       PcmSound sound;
       CHILD_CHECK(WavLoadFile(path.c_str(), &sound));  // decoding fits
       CHILD_CHECK(!PcmResample(&sound, kMixerRate));
       return sound.samples.empty() && sound.channels == 0;
     }},
};

TEST(MemoryLimitTest, ASoundThatDoesNotFitIsSilentAndTheNextOnePlays) {
  SKIP_UNDER_ASAN();
  const std::string folder = MakeTempFolder();
  const std::string small = WriteLevelWav(folder, "small.wav", 4000, 1000);
  for (const SampleCase &c : kSampleCases) {
    const std::string path = c.make(folder);
    {
      // Without a limit the file is a sound like any other.
      SoundClip clip;
      ASSERT_TRUE(clip.LoadSample(path.c_str(), 100, 0, 1)) << c.what;
    }
    EXPECT_EXIT(
        {
          CHILD_CHECK(LimitAddressSpace(c.room));
          CHILD_CHECK(c.stagesUnderLimit(path));
          SoundClip big;
          CHILD_CHECK(!big.LoadSample(path.c_str(), 100, 0, 1));
          big.Play();
          CHILD_CHECK(!big.IsPlaying());
          SoundClip next;
          CHILD_CHECK(next.LoadSample(small.c_str(), 100, 0, 1));
          next.Play();
          CHILD_CHECK(next.IsPlaying());
          CHILD_CHECK(Render(100)[0] != 0);
          _exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << c.what;
  }
}

// libvorbis does not check its allocations: short of room it crashed in the
// middle of a decode (a few hundred kilobytes of room did it every time).
// With too little room it is not asked at all, and the sound, or the music,
// is silent.
TEST(MemoryLimitTest, LibvorbisIsNotAskedWithoutRoom) {
  SKIP_UNDER_ASAN();
  const std::string sample = BuildPath("data/audio/ching.ogg");
  const std::string music = BuildPath("data/audio/menu.ogg");
  for (size_t room : {size_t(0), 64 * 1024 * size_t(1), 192 * 1024 * size_t(1),
                      320 * 1024 * size_t(1), 3 * kMegabyte}) {
    EXPECT_EXIT(
        {
          CHILD_CHECK(LimitAddressSpace(room));
          PcmSound sound;
          CHILD_CHECK(!OggLoadFile(sample.c_str(), &sound));
          SoundClip clip;
          CHILD_CHECK(!clip.LoadSample(sample.c_str(), 100, 0, 1));
          SoundClip stream;
          CHILD_CHECK(!stream.LoadStream(music.c_str()));
          _exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << room << " bytes of room";
  }
  // Music already playing ends once its worker finds no room.
  EXPECT_EXIT(
      {
        SoundClip playing;
        CHILD_CHECK(playing.LoadStream(music.c_str()));
        playing.PlayStream(1);
        CHILD_CHECK(WaitBuffered(playing, 4096));
        CHILD_CHECK(LimitAddressSpace(kMegabyte / 4));
        for (int i = 0; i < 2000 && playing.IsPlaying(); ++i) {
          Render(1024);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        CHILD_CHECK(!playing.IsPlaying());
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(MemoryLimitTest, MusicWithoutRoomForItsWorkerDoesNotPlay) {
  SKIP_UNDER_ASAN();
  // Room for libvorbis but not for the worker's stack.
  pthread_attr_t attributes;
  size_t stack = 0;
  ASSERT_EQ(pthread_getattr_default_np(&attributes), 0);
  pthread_attr_getstacksize(&attributes, &stack);
  pthread_attr_destroy(&attributes);
  const size_t room = (size_t)kVorbisRoomBytes + kMegabyte;
  if (stack < room + kMegabyte) GTEST_SKIP() << "threads' stacks are only " << stack << " bytes";
  const std::string path = BuildPath("data/audio/menu.ogg");
  EXPECT_EXIT(
      {
        SoundClip music;
        CHILD_CHECK(music.LoadStream(path.c_str()));
        CHILD_CHECK(LimitAddressSpace(room));
        music.PlayStream(1);
        // Not even the part decoded before the worker was asked for sounds.
        const std::vector<int16_t> out = Render(2000);
        for (int16_t sample : out) CHILD_CHECK(sample == 0);
        CHILD_CHECK(!music.IsPlaying());
        // Started again (the menu does so every frame while it is quiet) it
        // ends at once, without asking again.
        LiftAddressSpaceLimit();
        music.PlayStream(1);
        Render(100);
        CHILD_CHECK(!music.IsPlaying());
        // A stream opened anew, with room, plays.
        SoundClip again;
        CHILD_CHECK(again.LoadStream(path.c_str()));
        again.PlayStream(1);
        CHILD_CHECK(WaitBuffered(again, 4096));
        Render(100);
        CHILD_CHECK(again.IsPlaying());
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
