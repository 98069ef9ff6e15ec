// The fifteen sound effects. Each is a short recipe of oscillators, noise,
// pitch sweeps and envelopes; every effect starts and ends at silence.
#include "synth.h"

#include "prng.h"

#include <cmath>

namespace dsp {

double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void LowPass::Set(double hz) {
  a = 1 - std::exp(-kTau * hz / kSampleRate);
  if (a > 1) a = 1;
}

static double Blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double Saw(double phase, double step) { return 2 * phase - 1 - Blep(phase, step); }

double Pulse(double phase, double step, double width) {
  double v = phase < width ? 1 : -1;
  v += Blep(phase, step);
  double p2 = phase + (1 - width);
  if (p2 >= 1) p2 -= 1;
  v -= Blep(p2, step);
  return v;
}

void Normalize(std::vector<float> &samples, float peak) {
  float top = 0;
  for (float s : samples) top = std::fmax(top, std::fabs(s));
  if (top <= 0) return;
  const float k = peak / top;
  for (float &s : samples) s *= k;
}

}  // namespace dsp

using namespace dsp;

static int Frames(double seconds) { return (int)(seconds * kSampleRate); }

// A short fade at both ends so that no effect starts or stops on a step.
static void Edges(std::vector<float> &s, double fadeIn, double fadeOut) {
  const int in = Frames(fadeIn), out = Frames(fadeOut);
  for (int i = 0; i < in && i < (int)s.size(); i++) s[i] *= (float)i / in;
  for (int i = 0; i < out && i < (int)s.size(); i++) s[s.size() - 1 - i] *= (float)i / out;
}

// A bell: inharmonic partials, each decaying at its own rate.
static void AddBell(std::vector<float> &s, int start, double hz, double amp, double decay) {
  static const double ratios[] = {1, 2.0, 2.76, 5.4, 8.93};
  static const double levels[] = {1, 0.45, 0.35, 0.18, 0.08};
  for (int p = 0; p < 5; p++) {
    const double f = hz * ratios[p];
    if (f > 18000) continue;
    const double d = decay / (1 + p * 0.8);
    for (int i = start; i < (int)s.size(); i++) {
      const double t = (double)(i - start) / kSampleRate;
      s[i] += (float)(amp * levels[p] * std::exp(-t / d) * std::sin(kTau * f * t));
    }
  }
}

static std::vector<float> Chime() {
  std::vector<float> s(Frames(1.5));
  AddBell(s, 0, NoteHz(88), 0.6, 0.45);             // E7
  AddBell(s, Frames(0.07), NoteHz(95), 0.5, 0.5);   // B7
  AddBell(s, Frames(0.14), NoteHz(100), 0.4, 0.6);  // E8
  return s;
}

static std::vector<float> MenuTick() {
  std::vector<float> s(Frames(0.07));
  double ph = 0;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    const double step = 1400.0 / kSampleRate;
    ph += step;
    if (ph >= 1) ph -= 1;
    s[i] = (float)(Pulse(ph, step, 0.5) * std::exp(-t / 0.018) * 0.5 +
                   std::sin(kTau * 2800 * t) * std::exp(-t / 0.008) * 0.3);
  }
  return s;
}

static std::vector<float> Confirm() {
  std::vector<float> s(Frames(0.4));
  const double notes[2] = {NoteHz(81), NoteHz(88)};
  double ph = 0;
  LowPass lp;
  lp.Set(6000);
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    const int n = t < 0.08 ? 0 : 1;
    const double local = n == 0 ? t : t - 0.08;
    const double step = notes[n] / kSampleRate;
    ph += step;
    if (ph >= 1) ph -= 1;
    const double env = std::exp(-local / (n == 0 ? 0.05 : 0.12));
    s[i] = lp.Run((float)(Pulse(ph, step, 0.25) * env * 0.5));
  }
  return s;
}

static std::vector<float> Slide() {
  std::vector<float> s(Frames(0.7));
  Prng rng(0x511DE);
  LowPass lo, hi;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / s.size();
    lo.Set(400 + 5000 * t);
    hi.Set(150 + 2000 * t);
    const float n = (float)rng.Signed();
    const float band = lo.Run(n) - hi.Run(n);
    const double env = std::sin(3.14159 * t) * (0.4 + 0.6 * t);
    s[i] = (float)(band * env);
  }
  return s;
}

static std::vector<float> Welcome() {
  std::vector<float> s(Frames(1.4));
  double ph1 = 0, ph2 = 0;
  LowPass lp;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    const double sweep = std::pow(t / 1.4, 0.6);
    const double hz = 110 * std::pow(2.0, sweep * 4);
    const double vib = 1 + 0.01 * std::sin(kTau * 6 * t);
    ph1 += hz * vib / kSampleRate;
    ph2 += hz * 1.503 * vib / kSampleRate;
    ph1 -= std::floor(ph1);
    ph2 -= std::floor(ph2);
    lp.Set(800 + 6000 * sweep);
    const double env = std::fmin(1.0, t / 0.05) * std::exp(-std::fmax(0.0, t - 0.9) / 0.15);
    s[i] = lp.Run(
        (float)((Saw(ph1, hz / kSampleRate) + 0.6 * Saw(ph2, hz * 1.5 / kSampleRate)) * env * 0.4));
  }
  return s;
}

static std::vector<float> Laser() {
  std::vector<float> s(Frames(0.11));
  double ph = 0;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    const double hz = 2200 * std::exp(-t / 0.035) + 260;
    const double step = hz / kSampleRate;
    ph += step;
    if (ph >= 1) ph -= 1;
    s[i] = (float)(Pulse(ph, step, 0.3) * std::exp(-t / 0.04) * 0.5);
  }
  return s;
}

static std::vector<float> Arrival() {
  std::vector<float> s(Frames(1.05));
  static const double partials[] = {1, 1.007, 1.5, 2.01, 2.99};
  for (int p = 0; p < 5; p++) {
    double ph = 0;
    for (int i = 0; i < (int)s.size(); i++) {
      const double t = (double)i / kSampleRate;
      const double hz = (500 + 700 * t) * partials[p];
      ph += hz / kSampleRate;
      const double trem = 0.6 + 0.4 * std::sin(kTau * (18 + 4 * p) * t);
      const double env = std::sin(3.14159 * t / 1.05);
      s[i] += (float)(std::sin(kTau * ph) * trem * env * env / (1 + p * 0.5));
    }
  }
  return s;
}

static std::vector<float> AlienShot() {
  std::vector<float> s(Frames(0.22));
  double ph = 0;
  Prng rng(0xE5);
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    const double hz = 900 * std::exp(-t / 0.08) + 180;
    ph += hz / kSampleRate;
    ph -= std::floor(ph);
    const double tri = 4 * std::fabs(ph - 0.5) - 1;
    s[i] = (float)((tri * 0.7 + rng.Signed() * 0.15) * std::exp(-t / 0.07));
  }
  return s;
}

// A noise burst that darkens as it dies, over a falling thump.
static std::vector<float> Blast(double seconds, double cutoff, double decay, double thumpHz,
                                uint32_t seed) {
  std::vector<float> s(Frames(seconds));
  Prng rng(seed);
  LowPass lp1, lp2;
  double ph = 0;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    const double c = cutoff * std::exp(-t / (decay * 0.8)) + 120;
    lp1.Set(c);
    lp2.Set(c);
    const float n = lp2.Run(lp1.Run((float)rng.Signed()));
    const double hz = thumpHz * std::exp(-t / 0.15) + thumpHz * 0.4;
    ph += hz / kSampleRate;
    const double thump = std::sin(kTau * ph) * std::exp(-t / (decay * 0.5));
    s[i] = (float)((n * 2.5 + thump * 0.6) * std::exp(-t / decay));
  }
  return s;
}

static std::vector<float> Explosion() { return Blast(0.75, 4000, 0.2, 110, 0xB00E); }
static std::vector<float> SmartBomb() {
  std::vector<float> s = Blast(2.0, 7000, 0.55, 70, 0xB0B0);
  // A falling siren over the blast.
  double ph = 0;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    ph += (1200 * std::exp(-t / 0.4) + 80) / kSampleRate;
    s[i] += (float)(std::sin(kTau * ph) * 0.25 * std::exp(-t / 0.5));
  }
  return s;
}

// Rising notes, each a decaying pulse or sine.
static std::vector<float> Arpeggio(const double *notes, int count, double spacing, double seconds,
                                   bool square) {
  std::vector<float> s(Frames(seconds));
  for (int n = 0; n < count; n++) {
    const int start = Frames(spacing * n);
    const double hz = NoteHz(notes[n]);
    double ph = 0;
    for (int i = start; i < (int)s.size(); i++) {
      const double t = (double)(i - start) / kSampleRate;
      const double step = hz / kSampleRate;
      ph += step;
      if (ph >= 1) ph -= 1;
      const double v = square ? Pulse(ph, step, 0.5) * 0.35 : std::sin(kTau * ph);
      s[i] += (float)(v * std::exp(-t / 0.09) * std::fmin(1.0, t / 0.002));
    }
  }
  return s;
}

static std::vector<float> BonusAppear() {
  static const double notes[] = {72, 76, 79, 84, 88};
  return Arpeggio(notes, 5, 0.06, 0.55, false);
}

static std::vector<float> Pickup() {
  static const double notes[] = {79, 83, 86, 91};
  return Arpeggio(notes, 4, 0.045, 0.4, true);
}

static std::vector<float> ShellHit() {
  std::vector<float> s(Frames(0.25));
  static const double freqs[] = {2630, 3710, 5320, 6890};
  for (int p = 0; p < 4; p++)
    for (int i = 0; i < (int)s.size(); i++) {
      const double t = (double)i / kSampleRate;
      s[i] +=
          (float)(std::sin(kTau * freqs[p] * t) * std::exp(-t / (0.07 / (1 + p * 0.5))) / (1 + p));
    }
  return s;
}

// Restarted almost every frame while a backdrop changes. Its first part is a
// chord of harmonics of 44100 / 617 Hz, which repeats exactly every 617
// samples, a 14 ms frame: restarted once a frame it runs on without a step.
// After that hold it shimmers and dies away.
static std::vector<float> BackdropShimmer() {
  std::vector<float> s(Frames(0.8));
  static const int harmonics[] = {18, 27, 37, 55};
  const double base = (double)kSampleRate / 617;
  const double hold = 0.08;
  for (int p = 0; p < 4; p++)
    for (int i = 0; i < (int)s.size(); i++) {
      const double t = (double)i / kSampleRate;
      const double after = std::fmax(0.0, t - hold);
      const double trem = 1 - 0.35 * std::sin(kTau * (7 + 3 * p) * after);
      s[i] += (float)(std::sin(kTau * base * harmonics[p] * i / kSampleRate) * trem / (1 + p) *
                      std::exp(-after / 0.25));
    }
  return s;
}

static std::vector<float> HeroHit() {
  std::vector<float> s(Frames(0.55));
  Prng rng(0x4E11);
  LowPass lp;
  lp.Set(900);
  double ph = 0;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    ph += (140 * std::exp(-t / 0.08) + 45) / kSampleRate;
    const double body = std::tanh(2.5 * std::sin(kTau * ph)) * std::exp(-t / 0.18);
    const double crunch = lp.Run((float)rng.Signed()) * std::exp(-t / 0.05) * 2;
    s[i] = (float)(body * 0.7 + crunch);
  }
  return s;
}

struct EffectRecipe {
  SoundId id;
  std::vector<float> (*make)();
  double fadeIn;  // seconds
  float peak;     // loudness after normalising
};

static const EffectRecipe kRecipes[] = {
    {kSoundChime, Chime, 0.001, 0.75f},        {kSoundMenuMove, MenuTick, 0.0005, 0.6f},
    {kSoundConfirm, Confirm, 0.0005, 0.7f},    {kSoundSlide, Slide, 0.01, 0.7f},
    {kSoundWelcome, Welcome, 0.005, 0.75f},    {kSoundHeroShot, Laser, 0.0005, 0.75f},
    {kSoundArrival, Arrival, 0.01, 0.6f},      {kSoundAlienShot, AlienShot, 0.0005, 0.6f},
    {kSoundExplosion, Explosion, 0.001, 0.8f}, {kSoundBonusAppear, BonusAppear, 0.001, 0.6f},
    {kSoundPickup, Pickup, 0.001, 0.7f},       {kSoundSmartBomb, SmartBomb, 0.002, 0.85f},
    {kSoundShellHit, ShellHit, 0.0005, 0.6f},  {kSoundBackdrop, BackdropShimmer, 0, 0.45f},
    {kSoundHeroHit, HeroHit, 0.0005, 0.85f},
};

std::vector<float> MakeEffect(SoundId id) {
  for (const EffectRecipe &r : kRecipes)
    if (r.id == id) {
      std::vector<float> s = r.make();
      Edges(s, r.fadeIn, 0.01);
      Normalize(s, r.peak);
      return s;
    }
  return {};
}
