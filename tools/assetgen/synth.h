// The generator's sounds: the fifteen samples (synth.cpp) and the two music
// loops (music.cpp), synthesized at 44100 Hz from our own seeded noise, so
// every run gives the same samples. Called by main.cpp.
#pragma once

#include "base/sound_list.h"

#include <vector>

// Mono samples in -1..1 of one of the fifteen effects (not the music).
std::vector<float> MakeEffect(SoundId id);
// Interleaved stereo samples of a music loop; the last sample runs on into
// the first without a step.
std::vector<float> MakeMusic(SoundId id);

// Building blocks shared by synth.cpp and music.cpp.
namespace dsp {
const double kTau = 6.283185307179586;
double NoteHz(double midi);
// A one-pole low-pass filter.
struct LowPass {
  double y = 0, a = 1;
  void Set(double hz);
  float Run(float x) {
    y += a * (x - y);
    return (float)y;
  }
};
// exp(-t / seconds) at t = 0, 1, 2... samples, by one multiply a sample.
struct Decay {
  double v = 1, k;
  explicit Decay(double seconds);
  double Next() {
    const double r = v;
    v *= k;
    return r;
  }
};
// Band-limited saw and pulse (polyBLEP), phase 0..1 advanced by the caller;
// both average to zero over a cycle (the pulse is shifted by its width).
double Saw(double phase, double step);
double Pulse(double phase, double step, double width);
// Scales to the given peak.
void Normalize(std::vector<float> &samples, float peak);
// A one-pole high-pass at about 10 Hz: takes out any DC offset and leaves
// everything that is heard.
struct DcBlock {
  double x1 = 0, y1 = 0;
  float Run(float x) {
    y1 = x - x1 + 0.9986 * y1;
    x1 = x;
    return (float)y1;
  }
};
// The loudest 50 ms RMS of interleaved samples, full scale 1.
double LoudestRms(const std::vector<float> &samples, int channels);
// Scales the sound so that, played at its clip volume, its loudest 50 ms RMS
// is the loudness of its entry in kSoundFiles; no peak goes above peakCap.
void ScaleToLoudness(std::vector<float> &samples, int channels, SoundId id, float peakCap);
}  // namespace dsp
