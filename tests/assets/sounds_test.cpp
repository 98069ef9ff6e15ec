// The sounds of data/audio, read back through the kit's own loaders.
#include "base/sound_list.h"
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

PcmSound LoadFile(const SoundFileInfo &info) {
  PcmSound sound;
  const std::string path = BuildPath(std::string("data/audio/") + info.file);
  if (info.wav)
    WavLoadFile(path.c_str(), &sound);
  else
    OggLoadFile(path.c_str(), &sound);
  return sound;
}

// Each file decoded once for all the tests of this program.
const PcmSound &Load(SoundId id) {
  static PcmSound sounds[kSoundCount];
  static bool loaded[kSoundCount];
  if (!loaded[id]) sounds[id] = LoadFile(kSoundFiles[id]);
  loaded[id] = true;
  return sounds[id];
}
const PcmSound &Load(const SoundFileInfo &info) { return Load((SoundId)(&info - kSoundFiles)); }

// RMS of frames [from, to) over all channels, in full-scale units.
double Rms(const PcmSound &s, int from, int to) {
  double sum = 0;
  for (int i = from * s.channels; i < to * s.channels; i++)
    sum += (double)s.samples[i] * s.samples[i];
  const int n = (to - from) * s.channels;
  return n > 0 ? std::sqrt(sum / n) / 32768.0 : 0;
}

// The loudest RMS over `window` frames (the whole sound if it is shorter),
// with the first frame of that window.
double LoudestRms(const PcmSound &s, int window, int *at = nullptr) {
  window = std::min(window, s.Frames());
  double best = 0;
  for (int f = 0; f + window <= s.Frames(); f += 64) {
    const double level = Rms(s, f, f + window);
    if (level > best) {
      best = level;
      if (at) *at = f;
    }
  }
  return best;
}

double Db(double level) { return 20 * std::log10(std::max(level, 1e-9)); }

// How loud the game plays it: the loudest 50 ms RMS at its clip volume, dBFS.
double HeardDb(SoundId id) {
  return Db(LoudestRms(Load(id), kSampleRate / 20) * kSoundFiles[id].volume / 100);
}

// The mean of the samples over every stretch of `window` frames (the whole
// sound if shorter), largest in size; full scale 1.
double WorstOffset(const PcmSound &s, int window) {
  window = std::min(window, s.Frames());
  double worst = 0;
  for (int c = 0; c < s.channels; c++) {
    double sum = 0;
    for (int f = 0; f < s.Frames(); f++) {
      sum += s.samples[f * s.channels + c];
      if (f >= window) sum -= s.samples[(f - window) * s.channels + c];
      if (f + 1 >= window) worst = std::max(worst, std::fabs(sum / window) / 32768.0);
    }
  }
  return worst;
}

// A second-order Butterworth low- or high-pass (the audio cookbook's).
struct Biquad {
  double b[3], a[2], x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  Biquad(double hz, int rate, bool high) {
    const double w = 2 * M_PI * hz / rate, alpha = std::sin(w) / std::sqrt(2.0), c = std::cos(w);
    const double b1 = high ? -(1 + c) : 1 - c, b0 = std::fabs(b1) / 2, a0 = 1 + alpha;
    b[0] = b[2] = b0 / a0, b[1] = b1 / a0, a[0] = -2 * c / a0, a[1] = (1 - alpha) / a0;
  }
  double Run(double x) {
    const double y = b[0] * x + b[1] * x1 + b[2] * x2 - a[0] * y1 - a[1] * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The share of a sound's energy that passes a fourth-order low- or
// high-pass at `hz` (two biquads), in dB (0 when all of it does).
double BandShareDb(const PcmSound &s, double hz, bool high) {
  Biquad first(hz, s.rate, high), second(hz, s.rate, high);
  double passed = 0, total = 0;
  for (int f = 0; f < s.Frames(); f++) {
    double x = 0;
    for (int ch = 0; ch < s.channels; ch++) x += s.samples[f * s.channels + ch];
    total += x * x;
    const double y = second.Run(first.Run(x));
    passed += y * y;
  }
  return 10 * std::log10(std::max(passed, 1e-9) / std::max(total, 1e-9));
}

class EverySound : public ::testing::TestWithParam<int> {};
class EveryEffect : public ::testing::TestWithParam<int> {};

TEST_P(EverySound, DecodesAndSoundsAsMade) {
  const SoundFileInfo &info = kSoundFiles[GetParam()];
  const PcmSound &s = Load(info);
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

  // No offset: not over the whole sound, nor over any second of it (a pulse
  // wave's mean, say, where an instrument comes in).
  EXPECT_LT(WorstOffset(s, kSampleRate), 0.005) << "DC offset";

  // As loud as it was made to be heard (the vorbis encoding moves it a little).
  EXPECT_NEAR(HeardDb((SoundId)GetParam()), info.loudnessDb, 1.0);
}

// An effect begins and ends at silence, so that starting or cutting it off
// does not click.
TEST_P(EveryEffect, StartsAndEndsQuietly) {
  const SoundFileInfo &info = kSoundFiles[GetParam()];
  const PcmSound &s = Load(info);
  ASSERT_GT(s.Frames(), 100);
  EXPECT_LT(std::abs((int)s.samples.front()), 1200) << "starts on a step";
  const int tail = kSampleRate / 200;  // the last 5 ms
  EXPECT_LT(Rms(s, s.Frames() - tail, s.Frames()), 0.02) << "stops short";
}

// The order of importance in the mix, as the game plays each clip. The
// explosion (the reward) stands over the shots, the arrivals and the music;
// an alien arrives once per alien and is quieter than its shots; nothing of
// the menu outshouts an explosion; the hero's own shot, heard up to twelve
// times a second, stays well under all of it.
TEST(Loudness, FollowsTheOrderOfImportance) {
  struct Rule {
    SoundId louder, quieter;
    double marginDb;
  };
  static const Rule rules[] = {
      {kSoundExplosion, kSoundAlienShot, 3}, {kSoundExplosion, kSoundArrival, 6},
      {kSoundExplosion, kSoundMenuMusic, 6}, {kSoundExplosion, kSoundGameMusic, 6},
      {kSoundExplosion, kSoundConfirm, 0},   {kSoundAlienShot, kSoundArrival, 0},
      {kSoundExplosion, kSoundHeroShot, 10}, {kSoundAlienShot, kSoundHeroShot, 3},
      {kSoundSmartBomb, kSoundAlienShot, 3}, {kSoundHeroHit, kSoundAlienShot, 3},
  };
  for (const Rule &r : rules)
    EXPECT_GE(HeardDb(r.louder) - HeardDb(r.quieter), r.marginDb)
        << kSoundFiles[r.louder].file << " over " << kSoundFiles[r.quieter].file;
}

// Where a sound's energy lies. The smart bomb is a deep thump, not hiss; the
// hero's shot, repeated for a whole game, has nothing up high to tire the
// ear.
TEST(Loudness, SpectraAsMeant) {
  struct Band {
    SoundId id;
    double hz;
    bool high;  // the share above hz, else below
    double minDb, maxDb;
  };
  static const Band bands[] = {
      {kSoundSmartBomb, 250, false, -3, 0},     {kSoundSmartBomb, 4000, true, -100, -20},
      {kSoundHeroShot, 10000, true, -200, -50}, {kSoundHeroShot, 4000, true, -200, -20},
      {kSoundExplosion, 250, false, -6, 0},
  };
  for (const Band &b : bands) {
    const double share = BandShareDb(Load(b.id), b.hz, b.high);
    EXPECT_GE(share, b.minDb) << kSoundFiles[b.id].file << (b.high ? " above " : " below ") << b.hz;
    EXPECT_LE(share, b.maxDb) << kSoundFiles[b.id].file << (b.high ? " above " : " below ") << b.hz;
  }
}

// The hero's shot swells in over a few milliseconds instead of starting on
// its full level, and is over well before the next one (twelve a second).
TEST(HeroShotSound, SoftAttackAndShort) {
  const PcmSound &s = Load(kSoundHeroShot);
  ASSERT_GT(s.Frames(), kSampleRate / 100);
  const double loudest = LoudestRms(s, kSampleRate / 1000);
  EXPECT_LT(Rms(s, 0, kSampleRate / 1000), 0.3 * loudest) << "starts at full level";
  const int after = kSampleRate / 12;  // the next shot
  if (s.Frames() > after) {
    EXPECT_LT(Rms(s, after, s.Frames()), 0.05 * loudest);
  }
}

// The title slides in for 20 frames (0.28 s) and the menu stops this sound
// when it lands: it must build up to that moment, not die before it.
TEST(TitleSlideSound, BuildsToTheLanding) {
  const PcmSound &s = Load(kSoundSlide);
  ASSERT_GT(s.Frames(), kSampleRate / 10);
  int at = 0;
  LoudestRms(s, kSampleRate / 20, &at);
  EXPECT_GE(at + kSampleRate / 20, s.Frames() * 3 / 4) << "loudest early on";
  EXPECT_LT(Rms(s, 0, kSampleRate / 20), 0.5 * Rms(s, at, at + kSampleRate / 20));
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
    const PcmSound &s = Load(kSoundFiles[id]);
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

// How far a loop is from repeating itself after `lag` 10 ms frames: the
// difference of its level in three bands (bass, the tune and chords, the
// highs) frame by frame, against the frame `lag` later round the loop,
// relative to the levels themselves. 0 for a loop made of copies of a
// `lag` long piece.
std::vector<double> SelfDifference(const PcmSound &s, int minLag, int maxLag) {
  const int hop = s.rate / 100;
  const int frames = s.Frames() / hop;
  std::vector<double> level(frames * 3);
  Biquad bassCut(300, s.rate, false), midLow(300, s.rate, true), midHigh(2000, s.rate, false),
      high(2000, s.rate, true);
  for (int f = 0; f < frames; f++) {
    double e[3] = {};
    for (int i = f * hop; i < (f + 1) * hop; i++) {
      double x = 0;
      for (int c = 0; c < s.channels; c++) x += s.samples[i * s.channels + c] / 32768.0;
      const double bass = bassCut.Run(x), mid = midHigh.Run(midLow.Run(x)), top = high.Run(x);
      e[0] += bass * bass, e[1] += mid * mid, e[2] += top * top;
    }
    for (int b = 0; b < 3; b++) level[f * 3 + b] = std::sqrt(e[b] / hop);
  }
  double norm = 0;
  for (double v : level) norm += v * v;
  std::vector<double> difference;
  for (int lag = minLag; lag <= maxLag; lag++) {
    double d = 0;
    for (int f = 0; f < frames; f++)
      for (int b = 0; b < 3; b++) {
        const double step = level[f * 3 + b] - level[((f + lag) % frames) * 3 + b];
        d += step * step;
      }
    difference.push_back(std::sqrt(d / norm));
  }
  return difference;
}

// The menu's music plays through most of every game: it must not be a
// short piece repeated inside its file. Every shift of it round the loop,
// from a second to a second short of its length, differs from it (a copy
// differs by under 0.01; a tune that comes back with more around it, by
// about a quarter).
TEST(MusicLoops, MenuMusicDoesNotRepeatWithinItself) {
  const PcmSound &menu = Load(kSoundMenuMusic);
  const int frames = menu.Frames() / (menu.rate / 100);
  ASSERT_GT(frames, 9000);
  const std::vector<double> d = SelfDifference(menu, 100, frames - 100);
  const auto least = std::min_element(d.begin(), d.end());
  EXPECT_GT(*least, 0.15) << "repeats after " << (least - d.begin() + 100) / 100.0 << " s";

  // The measure itself: the first 40 s of it played twice over shows the
  // repeat.
  PcmSound twice = menu;
  const size_t half = (size_t)40 * menu.rate * menu.channels;
  twice.samples.assign(menu.samples.begin(), menu.samples.begin() + half);
  twice.samples.insert(twice.samples.end(), menu.samples.begin(), menu.samples.begin() + half);
  EXPECT_LT(SelfDifference(twice, 4000, 4000)[0], 0.01);
}

TEST(MusicLoops, GameMusicDrivesHarderThanTheMenus) {
  const PcmSound &menu = Load(kSoundFiles[kSoundMenuMusic]);
  const PcmSound &game = Load(kSoundFiles[kSoundGameMusic]);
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
  const PcmSound &s = Load(kSoundFiles[kSoundBackdrop]);
  ASSERT_GT(s.Frames(), 2 * 617);
  int natural = 0;
  for (int i = 1; i < 617; i++) natural = std::max(natural, Step(s, i - 1, i));
  // The join falls where the wave is steepest, and the encoding moves each
  // sample by a little: a step within a tenth of the steepest is no click.
  EXPECT_LE(Step(s, 616, 0), natural * 1.1) << "a click at each restart";
  EXPECT_GT(Rms(s, 0, 617), 0.02) << "silent while restarted";
}

}  // namespace
