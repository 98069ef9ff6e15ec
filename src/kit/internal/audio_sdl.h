// The SDL audio device that drives the kit's mixer. The window opens it when
// it is created and closes it when it is destroyed; in between the device may
// be missing or go away (a headset unplugged), and the game plays on:
// while there is no device the flip mixes into nothing at the wall clock's
// pace, so what plays ends when it would have, and the next device that
// appears takes over the mix where it is. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <SDL.h>

#include <cstdint>

void SdlAudioOpen();
void SdlAudioClose();

// The open device playing the mix, 0 while there is none.
SDL_AudioDeviceID SdlAudioDevice();

// Once a flip, with the wall clock in milliseconds: notices a device that
// stopped, mixes the time since the last call into nothing while there is
// no device, and tries to open one after kAudioRetryMillis; each try that
// finds none doubles the wait, up to kAudioRetryMaxMillis, so a machine with
// no sound at all is not asked (and its driver does not complain) every
// couple of seconds. An announced device is tried at once.
void SdlAudioService(uint32_t nowMillis);
constexpr uint32_t kAudioRetryMillis = 2000;
constexpr uint32_t kAudioRetryMaxMillis = 64000;

// SDL_AUDIODEVICEADDED and SDL_AUDIODEVICEREMOVED, from the event pump.
void SdlAudioDeviceEvent(const SDL_AudioDeviceEvent &event);
