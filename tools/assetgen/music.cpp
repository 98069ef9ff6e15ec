// The two music loops. Each is a pattern of bars written into a circular
// buffer: a note that rings past the loop's end wraps round onto its start,
// so the end of the file runs straight into its beginning.
#include "synth.h"

#include "prng.h"

#include <cmath>

using namespace dsp;

namespace {

struct Loop {
  std::vector<float> left, right;
  int step;  // samples per sixteenth note
  int Length() const { return (int)left.size(); }
  void Add(int at, float v, float pan) {  // pan -1 left .. 1 right
    const int i = ((at % Length()) + Length()) % Length();
    left[i] += v * (float)std::sqrt(0.5 * (1 - pan));
    right[i] += v * (float)std::sqrt(0.5 * (1 + pan));
  }
};

// One note for an instrument; each instrument adds its own ring after the gate.
struct Note {
  double midi;
  double gate;  // seconds held
  float level;
  float pan;
};

void Kick(Loop &loop, int at, float level) {
  double ph = 0;
  const int n = (int)(0.32 * kSampleRate);
  for (int i = 0; i < n; i++) {
    const double t = (double)i / kSampleRate;
    ph += (48 + 110 * std::exp(-t / 0.03)) / kSampleRate;
    const double v = std::sin(kTau * ph) * std::exp(-t / 0.12) * std::fmin(1.0, t / 0.0008);
    loop.Add(at + i, (float)(v * level), 0);
  }
}

void NoiseHit(Loop &loop, int at, float level, double decay, double lowCut, double tone, float pan,
              Prng &rng) {
  LowPass lp;
  lp.Set(lowCut);
  const int n = (int)(decay * 6 * kSampleRate);
  for (int i = 0; i < n; i++) {
    const double t = (double)i / kSampleRate;
    const float x = (float)rng.Signed();
    const float high = x - lp.Run(x);
    double v = high * std::exp(-t / decay);
    if (tone > 0) v += std::sin(kTau * tone * t) * std::exp(-t / 0.05) * 0.6;
    loop.Add(at + i, (float)(v * level * std::fmin(1.0, t / 0.0005)), pan);
  }
}

// Saw bass through a low-pass that closes as the note dies.
void Bass(Loop &loop, int at, const Note &note) {
  const double hz = NoteHz(note.midi);
  const int n = (int)((note.gate + 0.08) * kSampleRate);
  double ph = 0;
  LowPass lp1, lp2;
  for (int i = 0; i < n; i++) {
    const double t = (double)i / kSampleRate;
    ph += hz / kSampleRate;
    ph -= std::floor(ph);
    lp1.Set(250 + 1800 * std::exp(-t / 0.06));
    lp2.Set(250 + 1800 * std::exp(-t / 0.06));
    const double env =
        std::fmin(1.0, t / 0.003) * (t < note.gate ? 1.0 : std::exp(-(t - note.gate) / 0.02));
    const double v = Saw(ph, hz / kSampleRate) * 0.7 + std::sin(kTau * ph) * 0.5;
    loop.Add(at + i, lp2.Run(lp1.Run((float)v)) * (float)(env * note.level), note.pan);
  }
}

// Plucked pulse lead.
void Pluck(Loop &loop, int at, const Note &note, double width) {
  const double hz = NoteHz(note.midi);
  const int n = (int)(0.5 * kSampleRate);
  double ph = 0;
  LowPass lp;
  for (int i = 0; i < n; i++) {
    const double t = (double)i / kSampleRate;
    const double step = hz / kSampleRate;
    ph += step;
    if (ph >= 1) ph -= 1;
    lp.Set(800 + 7000 * std::exp(-t / 0.08));
    const double env = std::fmin(1.0, t / 0.002) * std::exp(-t / 0.12);
    loop.Add(at + i, lp.Run((float)(Pulse(ph, step, width) * env * note.level)), note.pan);
  }
}

// Slow detuned-saw pad with a soft attack and release.
void Pad(Loop &loop, int at, const Note &note) {
  const double hz = NoteHz(note.midi);
  const double release = 0.6;
  const int n = (int)((note.gate + release) * kSampleRate);
  double ph[3] = {0, 0.33, 0.67};
  static const double detune[3] = {1.0, 1.004, 0.9965};
  LowPass lpL, lpR;
  lpL.Set(1400);
  lpR.Set(1400);
  for (int i = 0; i < n; i++) {
    const double t = (double)i / kSampleRate;
    double l = 0, r = 0;
    for (int k = 0; k < 3; k++) {
      const double step = hz * detune[k] / kSampleRate;
      ph[k] += step;
      if (ph[k] >= 1) ph[k] -= 1;
      const double v = Saw(ph[k], step);
      l += v * (k == 2 ? 0.4 : 1.0);
      r += v * (k == 1 ? 0.4 : 1.0);
    }
    const double env = std::fmin(1.0, t / 0.35) *
                       (t < note.gate ? 1.0 : std::exp(-(t - note.gate) / (release / 4)));
    const float gain = (float)(env * note.level * 0.35);
    const int idx = at + i;
    const int len = loop.Length();
    const int w = ((idx % len) + len) % len;
    loop.left[w] += lpL.Run((float)l) * gain;
    loop.right[w] += lpR.Run((float)r) * gain;
  }
}

// A bar's chord: the bass root and the triad's intervals above it.
struct Chord {
  int root;  // MIDI note of the bass
  int third, fifth;
};

// The loop as interleaved stereo. drive above 0 saturates the mix gently
// (sample by sample, so the join stays whole), to pack it denser.
std::vector<float> Interleave(Loop &loop, float drive) {
  std::vector<float> out(loop.left.size() * 2);
  for (size_t i = 0; i < loop.left.size(); i++) {
    out[2 * i] = loop.left[i];
    out[2 * i + 1] = loop.right[i];
  }
  if (drive > 0) {
    Normalize(out, 1.0f);
    const float k = 1 / std::tanh(drive);
    for (float &v : out) v = std::tanh(drive * v) * k;
  }
  Normalize(out, 0.8f);
  return out;
}

// The menu: a calm synthwave loop at 90 beats a minute, twelve bars.
std::vector<float> MenuMusic() {
  Loop loop;
  loop.step = kSampleRate / 6;
  const int bars = 12;
  loop.left.assign(loop.step * 16 * bars, 0);
  loop.right.assign(loop.left.size(), 0);
  static const Chord chords[4] = {{45, 3, 7}, {41, 4, 7}, {48, 4, 7}, {43, 4, 7}};  // Am F C G
  // The arpeggio in chord tones: 0 root, 1 third, 2 fifth, plus octaves.
  static const int arp[8][2] = {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 1}, {0, 1}, {2, 0}};
  Prng rng(0x3E2B);
  const double stepSec = (double)loop.step / kSampleRate;
  for (int bar = 0; bar < bars; bar++) {
    const Chord &c = chords[bar % 4];
    const int barAt = bar * 16 * loop.step;
    // Pad: the triad an octave up, held the whole bar.
    const int tones[3] = {c.root + 12, c.root + 12 + c.third, c.root + 12 + c.fifth};
    for (int k = 0; k < 3; k++) Pad(loop, barAt, {(double)tones[k] + 12, 16 * stepSec, 0.22f, 0});
    // Bass on the beats.
    for (int beat = 0; beat < 4; beat++)
      Bass(loop, barAt + beat * 4 * loop.step,
           {(double)c.root - 12 + (beat == 3 ? 12 : 0), stepSec * 3, 0.35f, 0});
    // Arpeggio from the fifth bar on, echoing left and right.
    if (bar >= 4)
      for (int s = 0; s < 16; s++) {
        const int tone[3] = {0, c.third, c.fifth};
        const double midi = c.root + 24 + tone[arp[s % 8][0]] + 12 * arp[s % 8][1];
        const int at = barAt + s * loop.step;
        Pluck(loop, at, {midi, 0, 0.16f, -0.4f}, 0.3);
        Pluck(loop, at + 3 * loop.step, {midi, 0, 0.07f, 0.5f}, 0.3);
      }
    // Soft hats from the ninth bar.
    if (bar >= 8)
      for (int s = 2; s < 16; s += 4)
        NoiseHit(loop, barAt + s * loop.step, 0.12f, 0.02, 7000, 0, 0.3f, rng);
  }
  return Interleave(loop, 0);
}

// The game: a driving loop at 132 beats a minute, thirty-six bars.
std::vector<float> GameMusic() {
  Loop loop;
  loop.step = 5000;
  const int bars = 36;
  loop.left.assign(loop.step * 16 * bars, 0);
  loop.right.assign(loop.left.size(), 0);
  static const Chord chords[4] = {{40, 3, 7}, {36, 4, 7}, {38, 4, 7}, {35, 3, 7}};  // Em C D Bm
  static const int bassLine[16] = {0, 0, 12, 0, 0, 12, 0, 7, 0, 0, 12, 0, 10, 12, 7, 12};
  static const int lead[16] = {12, 15, 19, 24, 19, 15, 12, 19, 24, 27, 24, 19, 15, 19, 12, 7};
  Prng rng(0x6A3E);
  const double stepSec = (double)loop.step / kSampleRate;
  for (int bar = 0; bar < bars; bar++) {
    const Chord &c = chords[bar % 4];
    const int barAt = bar * 16 * loop.step;
    // The loop opens without the snare and the lead and closes without the
    // lead, so that its end falls into its start at about the same level.
    const bool intro = bar < 4;
    const bool outro = bar >= bars - 4;
    const bool breakdown = bar >= 20 && bar < 24;
    for (int beat = 0; beat < 4; beat++) {
      const int at = barAt + beat * 4 * loop.step;
      if (!breakdown) Kick(loop, at, 0.9f);
      if (!intro && (beat & 1)) NoiseHit(loop, at, 0.45f, 0.07, 1500, 190, 0, rng);
    }
    for (int s = 0; s < 16; s++) {
      const int at = barAt + s * loop.step;
      NoiseHit(loop, at, s % 2 ? 0.18f : 0.1f, 0.018, 8000, 0, 0.4f, rng);
      if (!breakdown) Bass(loop, at, {(double)c.root + bassLine[s], stepSec * 0.7, 0.4f, 0});
    }
    {
      const int tones[3] = {c.root + 24, c.root + 24 + c.third, c.root + 24 + c.fifth};
      for (int k = 0; k < 3; k++) Pad(loop, barAt, {(double)tones[k], 16 * stepSec, 0.16f, 0});
    }
    if (bar >= 8 && !breakdown && !outro) {
      const int shift = bar >= 24 ? 12 : 0;
      for (int s = 0; s < 16; s++) {
        // The line is written over a minor chord; its thirds follow the bar's.
        int interval = lead[s];
        if (interval % 12 == 3 || interval % 12 == 4) interval += c.third - 3;
        Pluck(loop, barAt + s * loop.step,
              {(double)c.root + 12 + interval + shift, 0, 0.14f, s % 2 ? 0.35f : -0.35f}, 0.5);
      }
    }
  }
  return Interleave(loop, 2.0f);
}

}  // namespace

std::vector<float> MakeMusic(SoundId id) {
  return id == kSoundMenuMusic ? MenuMusic() : GameMusic();
}
