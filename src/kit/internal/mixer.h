// The kit's one mixer: every playing sample voice and music stream mixed into
// 44100 Hz, stereo, signed 16-bit. The SDL audio callback calls MixerRender
// (audio_sdl.cpp); the headless backend calls it once per flip with
// kMixerFramesPerFlip frames, so sounds end after as many flips as they last.
// SoundClip (sound.cpp) drives the rest from the game thread.
//
// Sharing with the render: every change made from the game thread runs
// between the lock hooks. On SDL they lock the audio device, and the callback
// already runs with that lock held, so the render itself never waits and
// never sees a half-made change. Without hooks (headless) the render runs on
// the game thread and needs none.
// Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

#include "kit/internal/decode_pcm.h"

constexpr int kMixerRate = 44100;
constexpr int kMixerClipCount = 64;
constexpr int kMixerMaxVoices = 9;
constexpr int kMixerFramesPerFlip = 617;  // 14 ms at 44100 Hz

// Mixes `frames` stereo frames into `out` (interleaved, left first). Never
// allocates, locks or reads files.
void MixerRender(int16_t *out, int frames);

// Hooks run around every change from the game thread; null for none.
void MixerSetLockHooks(void (*lock)(), void (*unlock)());
// False when there is no audio device: nothing starts, so nothing is playing.
void MixerSetOutputAvailable(bool available);

// A clip made from a whole sound (mono or stereo, already at kMixerRate).
// Returns the clip's handle, or -1 when the table is full or the sound empty.
int MixerSampleCreate(PcmSound &&sound, int voices, bool loop);
// Takes the clip's next voice in turn, rewinds it and starts it at
// volume x percent / 10000 of full scale (volume and percent 0..100).
void MixerSamplePlay(int handle, int volume, int percent);

// A clip that streams an Ogg Vorbis file, not started. Returns the handle or
// -1; `result` (music_stream.h) tells a missing file from one that is not Ogg.
int MixerStreamCreate(const char *path, int *result);
// Starts the stream from its beginning; it sounds at volume x the music
// percentage (MixerSetMusicPercent), both read at every render.
void MixerStreamPlay(int handle, bool loop, int volume);
// The clip's new volume (0..100), heard at once: by a stream, and by the
// sounding voices of a sample, which keep the percentage of their Play.
void MixerClipSetVolume(int handle, int volume);
void MixerSetMusicPercent(int percent);
// Frames of the stream decoded and waiting.
int MixerStreamBuffered(int handle);

// Stops every voice and the stream of the clip.
void MixerClipStop(int handle);
bool MixerClipPlaying(int handle);
// Stops the clip, ends its stream's worker and frees the slot and its sound.
void MixerClipDestroy(int handle);
