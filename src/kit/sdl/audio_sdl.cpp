// The SDL audio device behind the kit's mixer: 44100 Hz, signed 16-bit,
// stereo asked for; SDL converts if the device wants something else.
//
// The mixer never learns whether a device is there. With one, SDL's audio
// thread renders it; without one (none at start, or the one we had was
// removed), the flip renders the same mix into a scratch buffer by the wall
// clock, so sounds and music run their course silently and a device that
// appears later simply carries on from there. The wall clock here paces the
// device's stand-in only, never the game.
#include "kit/internal/audio_sdl.h"

#include <SDL.h>

#include <cstdlib>

#include "kit/internal/mixer.h"

static SDL_AudioDeviceID audioDevice;  // 0 while closed or when there is none
static bool audioStarted;              // SdlAudioOpen ran and SdlAudioClose has not
static bool subsystemUp;               // SDL_INIT_AUDIO succeeded and is owed a quit
static uint32_t nextRetry;             // wall-clock ms of the next attempt to open a device
static uint32_t retryWait;             // ms from a failed attempt to the next; doubles each time
static uint32_t lastSilentMix;         // wall-clock ms up to which the stand-in has mixed
static uint32_t silentRemainder;       // frames x 1000 left over from the last stand-in mix

// The stand-in never mixes more than this at once: after a long stall the
// lost time is let go rather than caught up.
static constexpr uint32_t kLongestSilentMixMillis = 250;

// Runs on SDL's audio thread with the device lock held.
static void AudioCallback(void *, Uint8 *stream, int bytes) {
  MixerRender((int16_t *)stream, bytes / (int)(2 * sizeof(int16_t)));
}

static void LockDevice() { SDL_LockAudioDevice(audioDevice); }
static void UnlockDevice() { SDL_UnlockAudioDevice(audioDevice); }

// Opens the default device and hands it the mix. False when there is none.
static bool TryOpenDevice() {
  if (audioDevice) return true;
  if (!subsystemUp) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystemUp = true;
  }
  SDL_AudioSpec want = {};
  SDL_AudioSpec have = {};
  want.freq = kMixerRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;  // about 23 ms
  want.callback = AudioCallback;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) return false;
  audioDevice = device;
  MixerSetLockHooks(LockDevice, UnlockDevice);
  SDL_PauseAudioDevice(audioDevice, 0);
  return true;
}

// The device is gone: the callback has stopped for good once the close
// returns, and from then on the flip renders the mix on the game thread.
static void LoseDevice(uint32_t nowMillis) {
  if (!audioDevice) return;
  SDL_CloseAudioDevice(audioDevice);
  MixerSetLockHooks(nullptr, nullptr);
  audioDevice = 0;
  lastSilentMix = nowMillis;
  silentRemainder = 0;
  retryWait = kAudioRetryMillis;
  nextRetry = nowMillis + retryWait;
}

// A program that ends with the window still open (exit() from a test, or a
// return from main without the window's destruction) would otherwise leave
// SDL's audio thread mixing while the mixer's clip table is destroyed.
// Registered after that table was built, this runs before it goes.
static void CloseAtExit() { SdlAudioClose(); }

void SdlAudioOpen() {
  if (audioStarted) return;
  static bool closeAtExitRegistered = false;
  if (!closeAtExitRegistered) closeAtExitRegistered = std::atexit(CloseAtExit) == 0;
  audioStarted = true;
  // Whatever happens to the device, the mix goes on.
  MixerSetOutputAvailable(true);
  uint32_t now = SDL_GetTicks();
  lastSilentMix = now;
  silentRemainder = 0;
  retryWait = kAudioRetryMillis;
  nextRetry = now + retryWait;
  TryOpenDevice();
}

void SdlAudioClose() {
  if (!audioStarted) return;
  audioStarted = false;
  // Closing waits for a running callback, so the hooks can go afterwards.
  if (audioDevice) SDL_CloseAudioDevice(audioDevice);
  MixerSetLockHooks(nullptr, nullptr);
  audioDevice = 0;
  if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystemUp = false;
}

SDL_AudioDeviceID SdlAudioDevice() { return audioDevice; }

static void MixSilently(uint32_t nowMillis) {
  // A clock that reads earlier than the last mix owes nothing yet.
  if (int32_t(nowMillis - lastSilentMix) <= 0) return;
  uint32_t elapsed = nowMillis - lastSilentMix;
  lastSilentMix = nowMillis;
  if (elapsed > kLongestSilentMixMillis) {
    elapsed = kLongestSilentMixMillis;
    silentRemainder = 0;
  }
  uint32_t owed = elapsed * uint32_t(kMixerRate) + silentRemainder;
  int frames = int(owed / 1000);
  silentRemainder = owed % 1000;
  static int16_t scratch[1024 * 2];
  while (frames > 0) {
    int chunk = frames < 1024 ? frames : 1024;
    MixerRender(scratch, chunk);
    frames -= chunk;
  }
}

void SdlAudioService(uint32_t nowMillis) {
  if (!audioStarted) return;
  // A device that was unplugged reads as stopped even when its removal
  // message has not come through.
  if (audioDevice && SDL_GetAudioDeviceStatus(audioDevice) == SDL_AUDIO_STOPPED) {
    LoseDevice(nowMillis);
  }
  if (audioDevice) return;
  MixSilently(nowMillis);
  if (int32_t(nowMillis - nextRetry) >= 0 && !TryOpenDevice()) {
    if (retryWait < kAudioRetryMaxMillis) retryWait *= 2;
    nextRetry = nowMillis + retryWait;
  }
}

void SdlAudioDeviceEvent(const SDL_AudioDeviceEvent &event) {
  if (!audioStarted || event.iscapture) return;
  if (event.type == SDL_AUDIODEVICEREMOVED) {
    if (audioDevice && event.which == audioDevice) LoseDevice(SDL_GetTicks());
  } else if (event.type == SDL_AUDIODEVICEADDED) {
    // A new output: try it at once rather than at the next retry.
    if (!audioDevice) {
      MixSilently(SDL_GetTicks());
      TryOpenDevice();
    }
  }
}
