// The SDL audio device behind the kit's mixer: 44100 Hz, signed 16-bit,
// stereo asked for; SDL converts if the device wants something else.
#include "kit/sdl/audio_sdl.h"

#include <SDL.h>

#include "kit/mixer.h"

static SDL_AudioDeviceID audioDevice;  // 0 while closed or when there is none

// Runs on SDL's audio thread with the device lock held.
static void AudioCallback(void *, Uint8 *stream, int bytes) {
  MixerRender((int16_t *)stream, bytes / (int)(2 * sizeof(int16_t)));
}

static void LockDevice() { SDL_LockAudioDevice(audioDevice); }
static void UnlockDevice() { SDL_UnlockAudioDevice(audioDevice); }

void SdlAudioOpen() {
  if (audioDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    MixerSetOutputAvailable(false);  // no sound at all; the game goes on
    return;
  }
  SDL_AudioSpec want = {};
  SDL_AudioSpec have = {};
  want.freq = kMixerRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;  // about 23 ms
  want.callback = AudioCallback;
  audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!audioDevice) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    MixerSetOutputAvailable(false);
    return;
  }
  MixerSetLockHooks(LockDevice, UnlockDevice);
  MixerSetOutputAvailable(true);
  SDL_PauseAudioDevice(audioDevice, 0);
}

void SdlAudioClose() {
  if (!audioDevice) return;
  // Closing waits for a running callback, so the hooks can go afterwards.
  SDL_CloseAudioDevice(audioDevice);
  MixerSetLockHooks(nullptr, nullptr);
  audioDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
