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

Decay::Decay(double seconds) : k(std::exp(-1 / (seconds * kSampleRate))) {}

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
  return v - (2 * width - 1);
}

void Normalize(std::vector<float> &samples, float peak) {
  float top = 0;
  for (float s : samples) top = std::fmax(top, std::fabs(s));
  if (top <= 0) return;
  const float k = peak / top;
  for (float &s : samples) s *= k;
}

double LoudestRms(const std::vector<float> &samples, int channels) {
  const size_t window = (size_t)(0.05 * kSampleRate) * channels;
  double sum = 0, loudest = 0;
  for (size_t i = 0; i < samples.size(); i++) {
    sum += (double)samples[i] * samples[i];
    if (i >= window) sum -= (double)samples[i - window] * samples[i - window];
    if (i + 1 >= window || i + 1 == samples.size())
      loudest = std::fmax(loudest, sum / std::fmin((double)window, (double)i + 1));
  }
  return std::sqrt(loudest);
}

void ScaleToLoudness(std::vector<float> &samples, int channels, SoundId id, float peakCap) {
  const SoundFileInfo &info = kSoundFiles[id];
  const double loud = LoudestRms(samples, channels);
  float top = 0;
  for (float s : samples) top = std::fmax(top, std::fabs(s));
  if (loud <= 0 || top <= 0) return;
  // The level wanted from the file itself, before the clip volume lowers it.
  const double want = std::pow(10.0, info.loudnessDb / 20.0) * 100.0 / info.volume;
  const double k = std::fmin(want / loud, peakCap / top);
  for (float &s : samples) s = (float)(s * k);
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

// The title's slide lasts 20 frames, about 0.28 s, and the menu stops this
// when the title lands: a band of noise that rises and swells toward the
// landing, then lets go over its last 36 ms, falling 30 dB at an even rate
// (10 dB in each 12 ms) instead of in one drop at its very end, which
// ticked. On a slow machine (frames longer than 14 ms) it plays out before
// the landing, and that release is what is heard.
static const double kSlideRelease = 0.036;

static std::vector<float> Slide() {
  std::vector<float> s(Frames(0.28));
  Prng rng(0x511DE);
  LowPass lo1, lo2, hi;
  const int release = Frames(kSlideRelease);
  const double fall = std::pow(10.0, -30.0 / 20 / release);  // a sample's step of the release
  double gain = 1;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / s.size();
    lo1.Set(700 + 4500 * t * t);
    lo2.Set(700 + 4500 * t * t);
    hi.Set(200 + 1200 * t);
    const float n = (float)rng.Signed();
    const float band = lo2.Run(lo1.Run(n)) - hi.Run(n);
    if (i >= (int)s.size() - release) gain *= fall;
    s[i] = (float)(band * (0.05 + 0.95 * t * t * t) * gain);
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

// The hero's shot sounds up to twelve times a second for a whole game, so it
// is short and soft: a sine falling from about 1200 to 330 Hz with a little
// of its octave, a 3 ms attack, and two low-passes that leave nothing up
// where a long run of them would hiss. Over the music it needs an edge: a
// click of 2.9 kHz a few milliseconds long on its front, where the music
// has little, so that each shot is heard without the whole being louder.
static std::vector<float> Laser() {
  std::vector<float> s(Frames(0.075));
  double ph = 0;
  LowPass lp1, lp2;
  lp1.Set(3500);
  lp2.Set(3500);
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    ph += (870 * std::exp(-t / 0.018) + 330) / kSampleRate;
    ph -= std::floor(ph);
    const double v = std::sin(kTau * ph) + 0.25 * std::sin(2 * kTau * ph);
    const double env = std::fmin(1.0, t / 0.003) * std::exp(-t / 0.026);
    // The click swells in from 1 ms to its top at 2.5 ms and dies in 2 ms.
    const double rise = std::fmin(1.0, std::fmax(0.0, t - 0.001) / 0.0015);
    const double click = std::sin(kTau * 2900 * t) * rise * rise *
                         std::exp(-std::fmax(0.0, t - 0.0025) / 0.002) * 0.5;
    s[i] = lp2.Run(lp1.Run((float)(v * env + click)));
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

// A blast: noise that darkens as it dies over a falling sine thump, with a
// short crack at its start, saturated so that it is loud without sharp peaks.
struct BlastRecipe {
  double seconds;
  double cutoff, cutoffDecay;  // the noise's low-pass: Hz at the start, s to fall
  double floorHz;              // where the low-pass ends up
  double thumpHz, thumpLowHz;  // the thump's pitch falls from the sum to the low
  double thumpDecay, decay;    // s: the thump's, and the noise's
  double noiseLevel, thumpLevel, crackLevel;
  double drive;
  uint32_t seed;
};

static std::vector<float> Blast(const BlastRecipe &r) {
  std::vector<float> s(Frames(r.seconds));
  Prng rng(r.seed);
  LowPass lp1, lp2;
  double ph = 0;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    const double c = r.cutoff * std::exp(-t / r.cutoffDecay) + r.floorHz;
    lp1.Set(c);
    lp2.Set(c);
    const double white = rng.Signed();
    const double n = lp2.Run(lp1.Run((float)white));
    ph += (r.thumpHz * std::exp(-t / 0.07) + r.thumpLowHz) / kSampleRate;
    ph -= std::floor(ph);
    const double thump = std::sin(kTau * ph) * std::exp(-t / r.thumpDecay);
    const double crack = white * std::exp(-t / 0.006);
    const double v =
        n * r.noiseLevel * std::exp(-t / r.decay) + thump * r.thumpLevel + crack * r.crackLevel;
    s[i] = (float)std::tanh(r.drive * v);
  }
  return s;
}

static std::vector<float> Explosion() {
  return Blast({0.7, 2600, 0.12, 180, 95, 42, 0.2, 0.22, 3.0, 0.9, 0.25, 1.6, 0xB00E});
}

// The smart bomb clears the field: a deep thump and a long rumble, with a
// falling siren over them.
static std::vector<float> SmartBomb() {
  std::vector<float> s =
      Blast({2.0, 1600, 0.35, 110, 70, 30, 0.6, 0.6, 3.0, 1.0, 0.15, 1.4, 0xB0B0});
  double ph = 0;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    ph += (900 * std::exp(-t / 0.4) + 80) / kSampleRate;
    s[i] += (float)(std::sin(kTau * ph) * 0.12 * std::exp(-t / 0.5));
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
  LowPass lp, lp2;
  lp.Set(900);
  lp2.Set(1800);
  // The clipped sine's corners and the crunch's noise once rang up to
  // 20 kHz: a harsh buzz on every hit. A second pole on each keeps the
  // growl, not the fizz.
  LowPass soft1, soft2;
  soft1.Set(2400);
  soft2.Set(2400);
  double ph = 0;
  for (int i = 0; i < (int)s.size(); i++) {
    const double t = (double)i / kSampleRate;
    ph += (140 * std::exp(-t / 0.08) + 45) / kSampleRate;
    const double clipped = std::tanh(2.5 * std::sin(kTau * ph)) * std::exp(-t / 0.18);
    const double body = soft2.Run(soft1.Run((float)clipped));
    const double crunch = lp2.Run(lp.Run((float)rng.Signed())) * std::exp(-t / 0.05) * 3;
    s[i] = (float)(body * 0.7 + crunch);
  }
  return s;
}

struct EffectRecipe {
  SoundId id;
  std::vector<float> (*make)();
  double fadeIn;   // seconds
  double fadeOut;  // seconds of the last straight fade to silence
};

// Every effect ends on a 10 ms fade; the slide makes its own release and
// only needs its last few milliseconds taken to silence.
static const EffectRecipe kRecipes[] = {
    {kSoundChime, Chime, 0.001, 0.01},         {kSoundMenuMove, MenuTick, 0.0005, 0.01},
    {kSoundConfirm, Confirm, 0.0005, 0.01},    {kSoundSlide, Slide, 0.01, 0.003},
    {kSoundWelcome, Welcome, 0.005, 0.01},     {kSoundHeroShot, Laser, 0.003, 0.01},
    {kSoundArrival, Arrival, 0.01, 0.01},      {kSoundAlienShot, AlienShot, 0.0005, 0.01},
    {kSoundExplosion, Explosion, 0.001, 0.01}, {kSoundBonusAppear, BonusAppear, 0.001, 0.01},
    {kSoundPickup, Pickup, 0.001, 0.01},       {kSoundSmartBomb, SmartBomb, 0.002, 0.01},
    {kSoundShellHit, ShellHit, 0.0005, 0.01},  {kSoundBackdrop, BackdropShimmer, 0, 0.01},
    {kSoundHeroHit, HeroHit, 0.0005, 0.01},
};

std::vector<float> MakeEffect(SoundId id) {
  for (const EffectRecipe &r : kRecipes)
    if (r.id == id) {
      std::vector<float> s = r.make();
      // The backdrop's chord is restarted every frame and must stay whole;
      // it is made of pure harmonics and has no offset to take out.
      if (id != kSoundBackdrop) {
        DcBlock dc;
        for (float &v : s) v = dc.Run(v);
      }
      Edges(s, r.fadeIn, r.fadeOut);
      ScaleToLoudness(s, 1, id, 0.8f);
      return s;
    }
  return {};
}
