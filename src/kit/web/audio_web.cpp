// The kit's mixer into the browser's audio. Once a flip, on the game's own
// thread (there are no threads here): the music streams decode a bounded
// amount ahead, and the mixer renders what keeps a short queue of sound
// ahead in a Web Audio context, each piece an AudioBuffer started exactly
// where the last one ends, so the mixer's output plays as it was mixed.
//
// The queue is what a key waits for before its sound is heard, so it is
// kept short: 20 ms over the flip's 14, and grown by as long as it lay dry
// and 5 ms more (to 90 at most) each time a busy page stalls it, then, after
// 30 s of playing
// through, let down again by 1 ms a second. Its pieces go through one
// gain, the page's mute.
//
// Browsers start audio only after the player has pressed a key or clicked:
// until the context runs, and while the page is hidden (its timers slow down
// and the queue would run dry), the mix is rendered by the clock into a
// scratch buffer and dropped, as the desktop does without a sound device, so
// sounds and music run their course silently.
#include <emscripten.h>

#include "kit/internal/mixer.h"
#include "kit/internal/music_stream.h"
#include "kit/internal/web_window.h"

namespace {

constexpr int kMaxFramesAFlip = 8192;  // about 186 ms: the most one flip queues
int16_t mix[kMaxFramesAFlip * 2];
double lastSilentMix;  // emscripten_get_now() up to which the stand-in mixed
double silentOwed;     // frames of it not yet mixed

}  // namespace

// The context, resumed by the first key, click, touch or pad button.
// clang-format off
EM_JS(void, WebAudioOpen, (int rate), {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) return;
  const context = new AudioContextClass({latencyHint: "interactive"});
  const gain = context.createGain();
  gain.gain.value = Module.quilbaraMuted ? 0 : 1;
  gain.connect(context.destination);
  // ahead: seconds queued past the flip's 14 ms; dry: how often the queue
  // ran out; clean: the context's time from which ahead may come down.
  const audio = Module.quilbaraAudio = {context: context, gain: gain, rate: rate, next: 0,
                                        ahead: 0.02, dry: 0, clean: 0};
  // (A closed context, after Quit, stays closed.)
  const resume = audio.resume = function() {
    if (audio.context.state === "suspended" && document.visibilityState === "visible")
      audio.context.resume().catch(function() {});
  };
  for (const name of ["keydown", "mousedown", "touchstart", "pointerdown"])
    window.addEventListener(name, resume);
  document.addEventListener("visibilitychange", function() {
    if (document.visibilityState === "visible") resume();
    else if (audio.context.state === "running") audio.context.suspend().catch(function() {});
  });
});
// clang-format on

// A pad's button: as good as a key for starting the sound.
// clang-format off
EM_JS(void, WebAudioResume, (), {
  if (Module.quilbaraAudio) Module.quilbaraAudio.resume();
});
// clang-format on

// Frames the queue needs to hold its time ahead again; -1 while the
// context does not play.
// clang-format off
EM_JS(int, WebAudioFramesWanted, (), {
  const audio = Module.quilbaraAudio;
  if (!audio || audio.context.state !== "running") return -1;
  const now = audio.context.currentTime;
  if (audio.next < now + 0.002) {
    // Ran dry (the page stalled): a longer queue, started a little ahead.
    if (audio.next > 0) {
      audio.dry++;
      audio.ahead = Math.min(0.09, audio.ahead + (now - audio.next) + 0.005);
    }
    audio.next = now + 0.01;
    audio.clean = now + 30;
  } else if (now > audio.clean && audio.ahead > 0.02) {
    audio.ahead = Math.max(0.02, audio.ahead - 0.001);
    audio.clean = now + 1;
  }
  return Math.max(0, Math.round((now + 0.014 + audio.ahead - audio.next) * audio.rate));
});
// clang-format on

// clang-format off
EM_JS(void, WebAudioQueue, (const int16_t *samples, int frames), {
  const audio = Module.quilbaraAudio;
  const buffer = audio.context.createBuffer(2, frames, audio.rate);
  const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
  const at = samples >> 1;
  for (let i = 0; i < frames; i++) {
    left[i] = HEAP16[at + 2 * i] / 32768;
    right[i] = HEAP16[at + 2 * i + 1] / 32768;
  }
  const source = audio.context.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.gain);
  source.start(audio.next);
  audio.next += frames / audio.rate;
});
// clang-format on

// clang-format off
EM_JS(void, WebAudioClose, (), {
  const audio = Module.quilbaraAudio;
  if (audio) audio.context.close();
  Module.quilbaraAudio = null;
});
// clang-format on

void WebAudioStart() {
  MixerSetOutputAvailable(true);
  WebAudioOpen(kMixerRate);
  lastSilentMix = emscripten_get_now();
  silentOwed = 0;
}

void WebAudioFrame() {
  MusicStreamsFeed();
  const double now = emscripten_get_now();
  int frames = WebAudioFramesWanted();
  const bool playing = frames >= 0;
  if (!playing) {
    // The stand-in: the time since the last flip, a quarter second at most.
    double elapsed = now - lastSilentMix;
    if (elapsed > 250) elapsed = 250;
    if (elapsed < 0) elapsed = 0;
    silentOwed += elapsed * kMixerRate / 1000.0;
    frames = int(silentOwed);
    silentOwed -= frames;
  }
  lastSilentMix = now;
  if (frames > kMaxFramesAFlip) frames = kMaxFramesAFlip;
  if (frames <= 0) return;
  MixerRender(mix, frames);
  if (playing) WebAudioQueue(mix, frames);
}

void WebAudioStop() { WebAudioClose(); }

void WebAudioWake() { WebAudioResume(); }
