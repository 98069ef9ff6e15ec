// The sounds of data/audio, read back through the kit's own loaders.
#include "../../tools/assetgen/sound_list.h"
#include "kit/internal/decode_ogg.h"
#include "kit/internal/decode_wav.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

PcmSound Load(const SoundFileInfo &info) {
  PcmSound sound;
  const std::string path = BuildPath(std::string("data/audio/") + info.file);
  if (info.wav)
    WavLoadFile(path.c_str(), &sound);
  else
    OggLoadFile(path.c_str(), &sound);
  return sound;
}

// RMS of frames [from, to) over all channels, in full-scale units.
double Rms(const PcmSound &s, int from, int to) {
  double sum = 0;
  for (int i = from * s.channels; i < to * s.channels; i++)
    sum += (double)s.samples[i] * s.samples[i];
  const int n = (to - from) * s.channels;
  return n > 0 ? std::sqrt(sum / n) / 32768.0 : 0;
}

class EverySound : public ::testing::TestWithParam<int> {};
class EveryEffect : public ::testing::TestWithParam<int> {};

TEST_P(EverySound, DecodesAndSoundsAsMade) {
  const SoundFileInfo &info = kSoundFiles[GetParam()];
  const PcmSound s = Load(info);
  ASSERT_GT(s.Frames(), 0) << info.file << " does not decode";
  EXPECT_EQ(s.rate, kSampleRate);
  EXPECT_EQ(s.channels, info.music ? 2 : 1);

  const double seconds = (double)s.Frames() / s.rate;
  EXPECT_GE(seconds, info.minSeconds);
  EXPECT_LE(seconds, info.maxSeconds);

  int peak = 0, railed = 0;
  for (int16_t v : s.samples) {
    peak = std::max(peak, std::abs((int)v));
    railed += v == 32767 || v == -32768;
  }
  EXPECT_EQ(railed, 0) << "clipped samples";
  EXPECT_LT(peak, 32440) << "no headroom";                // below -0.1 dB
  EXPECT_GT(Rms(s, 0, s.Frames()), 0.02) << "too quiet";  // above -34 dB
}

// An effect begins and ends at silence, so that starting or cutting it off
// does not click.
TEST_P(EveryEffect, StartsAndEndsQuietly) {
  const SoundFileInfo &info = kSoundFiles[GetParam()];
  const PcmSound s = Load(info);
  ASSERT_GT(s.Frames(), 100);
  EXPECT_LT(std::abs((int)s.samples.front()), 1200) << "starts on a step";
  const int tail = kSampleRate / 200;  // the last 5 ms
  EXPECT_LT(Rms(s, s.Frames() - tail, s.Frames()), 0.02) << "stops short";
}

std::string FileTestName(const ::testing::TestParamInfo<int> &p) {
  std::string name = kSoundFiles[p.param].file;
  for (char &c : name)
    if (!std::isalnum((unsigned char)c)) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Audio, EverySound, ::testing::Range(0, (int)kSoundCount), FileTestName);
// The music loops come last in the list; their join is tested below.
INSTANTIATE_TEST_SUITE_P(Audio, EveryEffect, ::testing::Range(0, (int)kSoundMenuMusic),
                         FileTestName);

// The step between two neighbouring frames, largest over the channels.
int Step(const PcmSound &s, int a, int b) {
  int step = 0;
  for (int c = 0; c < s.channels; c++)
    step = std::max(step, std::abs(s.samples[a * s.channels + c] - s.samples[b * s.channels + c]));
  return step;
}

// A looping stream joins the last frame to the first: that step must be no
// bigger than the music's ordinary steps, and the level must carry on.
TEST(MusicLoops, JoinEndToStartWithoutAJump) {
  for (SoundId id : {kSoundMenuMusic, kSoundGameMusic}) {
    const PcmSound s = Load(kSoundFiles[id]);
    ASSERT_GT(s.Frames(), kSampleRate) << kSoundFiles[id].file;
    std::vector<int> steps;
    steps.reserve(s.Frames());
    for (int i = 1; i < s.Frames(); i++) steps.push_back(Step(s, i - 1, i));
    std::sort(steps.begin(), steps.end());
    const int usual = steps[steps.size() * 999 / 1000];
    EXPECT_LE(Step(s, s.Frames() - 1, 0), usual) << kSoundFiles[id].file;

    const int window = kSampleRate / 2;  // a beat or so, so that one hit does not decide
    const double end = Rms(s, s.Frames() - window, s.Frames()), start = Rms(s, 0, window);
    EXPECT_GT(end, 0.02) << kSoundFiles[id].file << " fades out at its end";
    EXPECT_GT(start, 0.02) << kSoundFiles[id].file << " fades in at its start";
    EXPECT_LT(std::max(end, start) / std::min(end, start), 2.0) << kSoundFiles[id].file;
  }
}

TEST(MusicLoops, GameMusicDrivesHarderThanTheMenus) {
  const PcmSound menu = Load(kSoundFiles[kSoundMenuMusic]);
  const PcmSound game = Load(kSoundFiles[kSoundGameMusic]);
  ASSERT_GT(menu.Frames(), 0);
  ASSERT_GT(game.Frames(), 0);
  // Count beats as jumps of the short-term level: the driving loop has more.
  auto onsets = [](const PcmSound &s) {
    const int hop = 441;  // 10 ms
    int count = 0;
    double previous = 0;
    for (int f = 0; f + hop <= s.Frames(); f += hop) {
      const double level = Rms(s, f, f + hop);
      if (level > previous * 1.8 && level > 0.03) count++;
      previous = level;
    }
    return count * (double)kSampleRate / s.Frames();  // a second
  };
  EXPECT_GT(onsets(game), onsets(menu) * 1.3);
}

// The backdrop change restarts its sound almost every frame (617 frames at
// 44100 Hz): restarted so, it must run on without steps.
TEST(BackdropChangeSound, StandsRestartsEveryFrame) {
  const PcmSound s = Load(kSoundFiles[kSoundBackdrop]);
  ASSERT_GT(s.Frames(), 2 * 617);
  int natural = 0;
  for (int i = 1; i < 617; i++) natural = std::max(natural, Step(s, i - 1, i));
  EXPECT_LE(Step(s, 616, 0), natural) << "a click at each restart";
  EXPECT_GT(Rms(s, 0, 617), 0.02) << "silent while restarted";
}

}  // namespace
