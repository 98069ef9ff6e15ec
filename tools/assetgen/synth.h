// The generator's sounds: the fifteen samples (synth.cpp) and the two music
// loops (music.cpp), synthesized at 44100 Hz from our own seeded noise, so
// every run gives the same samples. Called by main.cpp.
#pragma once

#include "sound_list.h"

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
// Band-limited saw and pulse (polyBLEP), phase 0..1 advanced by the caller.
double Saw(double phase, double step);
double Pulse(double phase, double step, double width);
// Scales to the given peak.
void Normalize(std::vector<float> &samples, float peak);
}  // namespace dsp
