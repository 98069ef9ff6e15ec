// SoundClip: the game's face of the mixer. Every call is noted for the replay
// trace; the sounding itself happens in mixer.cpp.
#include "kit/sound.h"

#include <cstring>
#include <utility>

#include "kit/internal/backend.h"
#include "kit/internal/decode_ogg.h"
#include "kit/internal/decode_wav.h"
#include "kit/internal/mixer.h"
#include "kit/internal/music_stream.h"

// The global sample percentage, read at every Play. The music percentage
// lives in the mixer, which applies it to playing streams at once.
static int samplePercent = 100;

static int ClampVolume(int volume) { return volume < 0 ? 0 : volume > 100 ? 100 : volume; }

// Keeps the file's base name for the trace ("data/audio/ching.ogg" ->
// "ching.ogg"), cut to the field's size.
static void KeepName(SoundClip *clip, const char *path) {
  const char *base = path ? path : "";
  for (const char *p = base; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  std::strncpy(clip->name, base, sizeof clip->name - 1);
  clip->name[sizeof clip->name - 1] = '\0';
}

// Loading again replaces whatever the clip held.
static void Release(SoundClip *clip) {
  if (clip->handle >= 0) MixerClipDestroy(clip->handle);
  clip->handle = -1;
}

SoundClip::SoundClip() {}

SoundClip::~SoundClip() { Release(this); }

bool SoundClip::LoadSample(const char *path, int volume, int loop, int voices) {
  Release(this);
  KeepName(this, path);
  this->volume = ClampVolume(volume);
  PcmSound sound;
  const bool ogg = path && std::strstr(path, ".ogg");
  const bool loaded = ogg ? OggLoadFile(path, &sound) : WavLoadFile(path, &sound);
  // A sound that does not fit in memory is silent, as a missing one is.
  if (!loaded || !PcmResample(&sound, kMixerRate)) return false;
  handle = MixerSampleCreate(std::move(sound), voices < 1 ? 1 : voices > 9 ? 9 : voices, loop != 0);
  return handle >= 0;
}

void SoundClip::Play() {
  BackendNoteSound(name, "play", volume);
  MixerSamplePlay(handle, volume, samplePercent);
}

void SoundClip::Stop() {
  BackendNoteSound(name, "stop", volume);
  MixerClipStop(handle);
}

bool SoundClip::IsPlaying() { return MixerClipPlaying(handle); }

bool SoundClip::LoadStream(const char *path) {
  Release(this);
  KeepName(this, path);
  int result = kMusicMissing;
  handle = MixerStreamCreate(path, &result);
  if (result == kMusicNotOgg) BackendShowMessage("error", "error could not detect ogg file");
  return handle >= 0;
}

void SoundClip::PlayStream(int loop) {
  BackendNoteSound(name, "stream", volume);
  MixerStreamPlay(handle, loop != 0, volume);
}

void SoundClip::SetVolume(int volume) {
  this->volume = ClampVolume(volume);
  BackendNoteSound(name, "volume", this->volume);
  MixerClipSetVolume(handle, this->volume);
}

void SetGlobalVolumes(int music, int sample) {
  if (music >= 0) MixerSetMusicPercent(music);
  if (sample >= 0) samplePercent = sample;
}
