// The two music loops. Each is a pattern of bars written into a circular
// buffer: a note that rings past the loop's end wraps round onto its start,
// so the end of the file runs straight into its beginning.
#include "synth.h"

#include "prng.h"

#include <cmath>
#include <map>
#include <tuple>

using namespace dsp;

namespace {

// A note rendered at level 1: mono, or stereo when `right` is not empty.
struct Voice {
  std::vector<float> left, right;
};

// Every note of an instrument starts from the same phase, so equal notes
// sound alike: each is rendered once and placed wherever it is played.
// Keyed by instrument, pitch and the one parameter of the instrument.
using VoiceCache = std::map<std::tuple<int, double, double>, Voice>;

struct Loop {
  std::vector<float> left, right;
  int step;  // samples per sixteenth note
  VoiceCache voices;
  int Length() const { return (int)left.size(); }
  int Wrap(int at) const { return ((at % Length()) + Length()) % Length(); }
  void Add(int at, float v, float pan) {  // pan -1 left .. 1 right
    const int i = Wrap(at);
    left[i] += v * (float)std::sqrt(0.5 * (1 - pan));
    right[i] += v * (float)std::sqrt(0.5 * (1 + pan));
  }
};

// Adds the voice at `at` at the level; a mono voice is panned.
void Place(Loop &loop, int at, const Voice &v, float level, float pan) {
  const float l = level * (float)std::sqrt(0.5 * (1 - pan));
  const float r = level * (float)std::sqrt(0.5 * (1 + pan));
  const std::vector<float> &right = v.right.empty() ? v.left : v.right;
  const bool stereo = !v.right.empty();
  for (size_t i = 0; i < v.left.size(); i++) {
    const int w = loop.Wrap(at + (int)i);
    loop.left[w] += v.left[i] * (stereo ? level : l);
    loop.right[w] += right[i] * (stereo ? level : r);
  }
}

enum Instrument { kKick, kBass, kPluck, kPad, kLead };

const Voice &Cached(Loop &loop, Instrument instrument, double midi, double parameter,
                    Voice (*make)(double, double)) {
  const auto key = std::make_tuple((int)instrument, midi, parameter);
  auto found = loop.voices.find(key);
  if (found == loop.voices.end()) found = loop.voices.emplace(key, make(midi, parameter)).first;
  return found->second;
}

// One note for an instrument; each instrument adds its own ring after the gate.
struct Note {
  double midi;
  double gate;  // seconds held
  float level;
  float pan;
};

Voice KickVoice(double, double) {
  Voice v;
  v.left.resize((size_t)(0.32 * kSampleRate));
  double ph = 0;
  Decay sweep(0.03), fall(0.12);
  for (size_t i = 0; i < v.left.size(); i++) {
    const double t = (double)i / kSampleRate;
    ph += (48 + 110 * sweep.Next()) / kSampleRate;
    v.left[i] = (float)(std::sin(kTau * ph) * fall.Next() * std::fmin(1.0, t / 0.0008));
  }
  return v;
}

void Kick(Loop &loop, int at, float level) {
  Place(loop, at, Cached(loop, kKick, 0, 0, KickVoice), level, 0);
}

void NoiseHit(Loop &loop, int at, float level, double decay, double lowCut, double tone, float pan,
              Prng &rng) {
  LowPass lp;
  lp.Set(lowCut);
  const int n = (int)(decay * 6 * kSampleRate);
  Decay fall(decay), toneFall(0.05);
  for (int i = 0; i < n; i++) {
    const double t = (double)i / kSampleRate;
    const float x = (float)rng.Signed();
    const float high = x - lp.Run(x);
    double v = high * fall.Next();
    if (tone > 0) v += std::sin(kTau * tone * t) * toneFall.Next() * 0.6;
    loop.Add(at + i, (float)(v * level * std::fmin(1.0, t / 0.0005)), pan);
  }
}

// Saw bass through a low-pass that closes as the note dies.
Voice BassVoice(double midi, double gate) {
  const double hz = NoteHz(midi);
  Voice v;
  v.left.resize((size_t)((gate + 0.08) * kSampleRate));
  double ph = 0;
  LowPass lp1, lp2;
  Decay close(0.06);
  for (size_t i = 0; i < v.left.size(); i++) {
    const double t = (double)i / kSampleRate;
    ph += hz / kSampleRate;
    ph -= std::floor(ph);
    const double shut = close.Next();
    if (i % 16 == 0) {  // the filter closes slowly enough to be set every 16 samples
      lp1.Set(250 + 1800 * shut);
      lp2.a = lp1.a;
    }
    const double env = std::fmin(1.0, t / 0.003) * (t < gate ? 1.0 : std::exp(-(t - gate) / 0.02));
    const double x = Saw(ph, hz / kSampleRate) * 0.7 + std::sin(kTau * ph) * 0.5;
    v.left[i] = lp2.Run(lp1.Run((float)x)) * (float)env;
  }
  return v;
}

void Bass(Loop &loop, int at, const Note &note) {
  Place(loop, at, Cached(loop, kBass, note.midi, note.gate, BassVoice), note.level, note.pan);
}

// Plucked pulse lead.
Voice PluckVoice(double midi, double width) {
  const double hz = NoteHz(midi);
  Voice v;
  v.left.resize((size_t)(0.5 * kSampleRate));
  double ph = 0;
  LowPass lp;
  Decay close(0.08), fall(0.12);
  for (size_t i = 0; i < v.left.size(); i++) {
    const double t = (double)i / kSampleRate;
    const double step = hz / kSampleRate;
    ph += step;
    if (ph >= 1) ph -= 1;
    const double shut = close.Next();
    if (i % 16 == 0) lp.Set(800 + 7000 * shut);
    const double env = std::fmin(1.0, t / 0.002) * fall.Next();
    v.left[i] = lp.Run((float)(Pulse(ph, step, width) * env));
  }
  return v;
}

void Pluck(Loop &loop, int at, const Note &note, double width) {
  Place(loop, at, Cached(loop, kPluck, note.midi, width, PluckVoice), note.level, note.pan);
}

// Slow detuned-saw pad with a soft attack and release, wide in stereo.
Voice PadVoice(double midi, double gate) {
  const double hz = NoteHz(midi);
  const double release = 0.6;
  Voice v;
  v.left.resize((size_t)((gate + release) * kSampleRate));
  v.right.resize(v.left.size());
  double ph[3] = {0, 0.33, 0.67};
  static const double detune[3] = {1.0, 1.004, 0.9965};
  LowPass lpL, lpR;
  lpL.Set(1400);
  lpR.Set(1400);
  for (size_t i = 0; i < v.left.size(); i++) {
    const double t = (double)i / kSampleRate;
    double l = 0, r = 0;
    for (int k = 0; k < 3; k++) {
      const double step = hz * detune[k] / kSampleRate;
      ph[k] += step;
      if (ph[k] >= 1) ph[k] -= 1;
      const double s = Saw(ph[k], step);
      l += s * (k == 2 ? 0.4 : 1.0);
      r += s * (k == 1 ? 0.4 : 1.0);
    }
    const double env =
        std::fmin(1.0, t / 0.35) * (t < gate ? 1.0 : std::exp(-(t - gate) / (release / 4)));
    const float gain = (float)(env * 0.35);
    v.left[i] = lpL.Run((float)l) * gain;
    v.right[i] = lpR.Run((float)r) * gain;
  }
  return v;
}

void Pad(Loop &loop, int at, const Note &note) {
  Place(loop, at, Cached(loop, kPad, note.midi, note.gate, PadVoice), note.level, 0);
}

// The melody's voice: two slightly detuned saws and a sine through a soft
// low-pass, with a slow vibrato once the note has sounded a while.
Voice LeadVoice(double midi, double gate) {
  const double hz = NoteHz(midi);
  const double release = 0.12;
  Voice v;
  v.left.resize((size_t)((gate + 6 * release) * kSampleRate));
  double ph1 = 0, ph2 = 0.5, vib = 1;
  LowPass lp1, lp2;
  lp1.Set(2600);
  lp2.Set(2600);
  Decay settle(0.15);
  for (size_t i = 0; i < v.left.size(); i++) {
    const double t = (double)i / kSampleRate;
    if (i % 16 == 0) {
      const double depth = 0.004 * std::fmin(1.0, std::fmax(0.0, t - 0.25) / 0.3);
      vib = 1 + depth * std::sin(kTau * 5.5 * t);
    }
    const double step1 = hz * vib / kSampleRate, step2 = step1 * 1.003;
    ph1 += step1;
    ph1 -= std::floor(ph1);
    ph2 += step2;
    ph2 -= std::floor(ph2);
    const double x = 0.45 * Saw(ph1, step1) + 0.45 * Saw(ph2, step2) + 0.6 * std::sin(kTau * ph1);
    const double body = 0.75 + 0.25 * settle.Next();
    const double env =
        std::fmin(1.0, t / 0.012) * (t < gate ? body : body * std::exp(-(t - gate) / release));
    v.left[i] = lp2.Run(lp1.Run((float)x)) * (float)env;
  }
  return v;
}

void Lead(Loop &loop, int at, const Note &note) {
  Place(loop, at, Cached(loop, kLead, note.midi, note.gate, LeadVoice), note.level, note.pan);
}

// A bar's chord: the bass root and the triad's intervals above it.
struct Chord {
  int root;  // MIDI note of the bass
  int third, fifth;
};

// A note of a tune: where it starts and how long it is held, in sixteenths
// from the start of its phrase.
struct TuneNote {
  int at, length, midi;
};

// The loop as interleaved stereo. drive above 0 saturates the mix gently
// (sample by sample, so the join stays whole), to pack it denser. Any offset
// is taken out with the loop's own past, running the high-pass round the
// loop twice, so that the end still runs into the start. The level is the
// music's entry of kSoundFiles; gain, when given, is set to the factor that
// took it there, or if above 0 already, is used instead.
std::vector<float> Interleave(Loop &loop, float drive, SoundId id, double *gain = nullptr) {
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
  for (int c = 0; c < 2; c++) {
    DcBlock dc;
    for (int pass = 0; pass < 2; pass++)
      for (size_t i = c; i < out.size(); i += 2) {
        const float v = dc.Run(out[i]);
        if (pass == 1) out[i] = v;
      }
  }
  if (gain && *gain > 0) {
    for (float &v : out) v = (float)(v * *gain);
    return out;
  }
  double before = 0, after = 0;
  for (float v : out) before = std::fmax(before, std::fabs(v));
  ScaleToLoudness(out, 2, id, 0.8f);
  for (float v : out) after = std::fmax(after, std::fabs(v));
  if (gain) *gain = before > 0 ? after / before : 1;
  return out;
}

// The menu's music, heard through the first eight waves of every game: a calm
// synthwave piece at 90 beats a minute, thirty-six bars (96 s) before it
// repeats. Two bars of chords open it, then a tune (A) over Am F C G, a
// second tune (B, higher and longer-held) over F G Am Am Dm Em F G, both
// again with other notes and more around them, and two bars over Dm E whose
// falling phrase leads back into the opening: no more than three bars go by
// without the tune, even across the loop's join.
// The parts of the menu music, to be made alone and measured (MenuMusicParts).
enum MenuPart : unsigned { kPartLead = 1, kPartPads = 2, kPartRest = 4, kPartsAll = 7 };

std::vector<float> MenuMusic(unsigned parts = kPartsAll, double *gain = nullptr) {
  Loop loop;
  loop.step = kSampleRate / 6;
  const int bars = 36;
  loop.left.assign(loop.step * 16 * bars, 0);
  loop.right.assign(loop.left.size(), 0);
  static const Chord chordsA[4] = {{45, 3, 7}, {41, 4, 7}, {48, 4, 7}, {43, 4, 7}};
  static const Chord chordsB[8] = {{41, 4, 7}, {43, 4, 7}, {45, 3, 7}, {45, 3, 7},
                                   {38, 3, 7}, {40, 3, 7}, {41, 4, 7}, {43, 4, 7}};
  static const Chord chordsTurn[2] = {{38, 3, 7}, {40, 4, 7}};  // Dm E, into Am
  static const TuneNote tuneA[] = {
      {0, 6, 76},   {6, 2, 74},    {8, 4, 72},   {12, 4, 69}, {16, 6, 72},  {22, 2, 69},
      {24, 4, 72},  {28, 4, 77},   {32, 8, 76},  {40, 4, 79}, {44, 4, 76},  {48, 12, 74},
      {60, 4, 71},  {64, 6, 76},   {70, 2, 74},  {72, 4, 72}, {76, 4, 76},  {80, 6, 81},
      {86, 2, 79},  {88, 4, 77},   {92, 4, 76},  {96, 4, 76}, {100, 4, 74}, {104, 4, 72},
      {108, 4, 74}, {112, 12, 71}, {124, 4, 74},
  };
  static const TuneNote tuneB[] = {
      {0, 8, 81},   {8, 4, 84},   {12, 4, 81},  {16, 12, 83}, {28, 4, 79},  {32, 8, 84},
      {40, 4, 83},  {44, 4, 81},  {48, 16, 76}, {64, 6, 77},  {70, 2, 76},  {72, 4, 74},
      {76, 4, 77},  {80, 6, 79},  {86, 2, 77},  {88, 4, 76},  {92, 4, 79},  {96, 8, 81},
      {104, 4, 84}, {108, 4, 81}, {112, 8, 83}, {120, 4, 79}, {124, 4, 74},
  };
  // The second time round: the same shape and chords, other notes, climbing
  // higher before it settles.
  static const TuneNote tuneA2[] = {
      {0, 6, 76},   {6, 2, 77},   {8, 4, 76},    {12, 4, 72},  {16, 6, 77}, {22, 2, 76},
      {24, 4, 74},  {28, 4, 72},  {32, 8, 79},   {40, 4, 76},  {44, 4, 72}, {48, 8, 74},
      {56, 4, 79},  {60, 4, 83},  {64, 6, 84},   {70, 2, 83},  {72, 4, 81}, {76, 4, 76},
      {80, 6, 77},  {86, 2, 79},  {88, 4, 81},   {92, 4, 84},  {96, 4, 83}, {100, 4, 79},
      {104, 4, 76}, {108, 4, 79}, {112, 12, 79}, {124, 4, 77},
  };
  static const TuneNote tuneB2[] = {
      {0, 8, 84},   {8, 4, 81},  {12, 4, 77},  {16, 8, 83},  {24, 4, 86},   {28, 4, 83},
      {32, 12, 88}, {44, 4, 84}, {48, 8, 83},  {56, 4, 81},  {60, 4, 76},   {64, 6, 77},
      {70, 2, 81},  {72, 4, 86}, {76, 4, 84},  {80, 6, 83},  {86, 2, 79},   {88, 4, 76},
      {92, 4, 79},  {96, 8, 81}, {104, 4, 77}, {108, 4, 81}, {112, 12, 83}, {124, 4, 81},
  };
  // Falling from F to the G sharp that leads into the opening's A minor.
  static const TuneNote tuneTurn[] = {
      {0, 6, 77}, {6, 2, 76}, {8, 8, 74}, {16, 6, 76}, {22, 2, 74}, {24, 4, 71}, {28, 4, 68},
  };
  struct Section {
    int firstBar, bars;
    const Chord *chords;
    int chordCount;  // the chords repeat through the section
    const TuneNote *tune;
    int tuneCount;
    bool again;  // the second time round: the tune doubled an octave up, busier hats
  };
  static const Section sections[] = {
      {0, 2, chordsA, 4, nullptr, 0, false},
      {2, 8, chordsA, 4, tuneA, sizeof tuneA / sizeof tuneA[0], false},
      {10, 8, chordsB, 8, tuneB, sizeof tuneB / sizeof tuneB[0], false},
      {18, 8, chordsA, 4, tuneA2, sizeof tuneA2 / sizeof tuneA2[0], true},
      {26, 8, chordsB, 8, tuneB2, sizeof tuneB2 / sizeof tuneB2[0], true},
      {34, 2, chordsTurn, 2, tuneTurn, sizeof tuneTurn / sizeof tuneTurn[0], false},
  };
  // The arpeggio in chord tones: 0 root, 1 third, 2 fifth, plus octaves.
  static const int arp[8][2] = {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 1}, {0, 1}, {2, 0}};
  Prng rng(0x3E2B);
  const double stepSec = (double)loop.step / kSampleRate;
  for (const Section &sec : sections) {
    for (int b = 0; b < sec.bars; b++) {
      const int bar = sec.firstBar + b;
      const Chord &c = sec.chords[b % sec.chordCount];
      const int barAt = bar * 16 * loop.step;
      // Pad: the triad an octave under the tune, held the whole bar.
      const int tones[3] = {c.root + 12, c.root + 12 + c.third, c.root + 12 + c.fifth};
      if (parts & kPartPads)
        for (int k = 0; k < 3; k++) Pad(loop, barAt, {(double)tones[k], 16 * stepSec, 0.24f, 0});
      if (!(parts & kPartRest)) continue;
      // Bass on the beats.
      for (int beat = 0; beat < 4; beat++)
        Bass(loop, barAt + beat * 4 * loop.step,
             {(double)c.root - 12 + (beat == 3 ? 12 : 0), stepSec * 3, 0.35f, 0});
      // The arpeggio under everything, echoing left and right.
      for (int s = 0; s < 16; s++) {
        const int tone[3] = {0, c.third, c.fifth};
        const double midi = c.root + 12 + tone[arp[s % 8][0]] + 12 * arp[s % 8][1];
        const int at = barAt + s * loop.step;
        Pluck(loop, at, {midi, 0, 0.1f, -0.4f}, 0.3);
        Pluck(loop, at + 3 * loop.step, {midi, 0, 0.045f, 0.5f}, 0.3);
      }
      // Soft hats with the tunes, twice as many the second time round.
      if (sec.tune)
        for (int s = 2; s < 16; s += sec.again ? 2 : 4)
          NoiseHit(loop, barAt + s * loop.step, s % 4 == 2 ? 0.11f : 0.06f, 0.02, 7000, 0, 0.3f,
                   rng);
    }
    if (!sec.tune) continue;
    const int at0 = sec.firstBar * 16 * loop.step;
    for (int k = 0; k < sec.tuneCount; k++) {
      const TuneNote &n = sec.tune[k];
      const double gate = n.length * stepSec * 0.9;
      const int at = at0 + n.at * loop.step;
      // The lead, 3.5 dB up on the second pass's 0.36, which left it some
      // 5 dB under the pads (--menu-music-parts measures it).
      if (parts & kPartLead) {
        Lead(loop, at, {(double)n.midi, gate, 0.54f, -0.1f});
        Lead(loop, at + 3 * loop.step, {(double)n.midi, gate, 0.12f, 0.6f});  // its echo
      }
      if (sec.again && (parts & kPartRest))
        Pluck(loop, at, {(double)n.midi + 12, 0, 0.08f, 0.2f}, 0.5);
    }
  }
  return Interleave(loop, 0, kSoundMenuMusic, gain);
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
  return Interleave(loop, 2.0f, kSoundGameMusic);
}

}  // namespace

std::vector<float> MakeMusic(SoundId id) {
  return id == kSoundMenuMusic ? MenuMusic() : GameMusic();
}

std::vector<std::vector<float>> MenuMusicParts() {
  // The whole mix sets the level; the parts are made at it. The menu music
  // is not saturated, so they add up to the mix.
  double gain = 0;
  MenuMusic(kPartsAll, &gain);
  std::vector<std::vector<float>> parts;
  for (unsigned part : {kPartLead, kPartPads, kPartRest}) parts.push_back(MenuMusic(part, &gain));
  return parts;
}
