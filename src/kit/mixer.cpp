// The mixer's clip table and its render. The table's fields are written by
// the game thread inside the lock hooks and read by the render; the render
// itself writes only voice positions and the "playing" flags of what ends.
#include "kit/internal/mixer.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "kit/internal/music_stream.h"

namespace {

struct MixerVoice {
  bool active;
  int position;  // next frame to mix
  int gain;      // volume x percent, 0..10000; the volume may change while it sounds
  int percent;   // global sample percentage taken at Play, kept until the next Play
};

struct MixerClip {
  bool used;
  // Sample clips: the sound, shared by every voice (read only once loaded).
  std::vector<int16_t> storage;
  const int16_t *samples;
  int frames;
  int channels;
  bool loop;
  int voiceCount;
  int nextVoice;  // game thread only: the voice the next Play takes
  MixerVoice voices[kMixerMaxVoices];
  // Stream clips: the music_stream record, -1 for a sample.
  int stream;
  bool streamPlaying;  // cleared by the render when the music is over
  int streamVolume;
};

MixerClip clips[kMixerClipCount];
int musicPercent = 100;
bool outputAvailable = true;
void (*lockHook)() = nullptr;
void (*unlockHook)() = nullptr;

void Lock() {
  if (lockHook) lockHook();
}
void Unlock() {
  if (unlockHook) unlockHook();
}

MixerClip *Clip(int handle) {
  if (handle < 0 || handle >= kMixerClipCount || !clips[handle].used) return nullptr;
  return &clips[handle];
}

int FreeSlot() {
  for (int i = 0; i < kMixerClipCount; ++i)
    if (!clips[i].used) return i;
  return -1;
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// Past three quarters of full scale the mix bends smoothly toward full scale
// instead of being cut flat, so a burst of explosions over the music gets
// denser rather than crackling. Quieter mixes pass through unchanged.
constexpr int32_t kLimiterKnee = 24576;
int16_t SoftLimit(int32_t value) {
  const int32_t magnitude = value < 0 ? -value : value;
  if (magnitude <= kLimiterKnee) return (int16_t)value;
  const float room = 32767.0f - kLimiterKnee;
  const int32_t bent =
      kLimiterKnee + (int32_t)(room * std::tanh((magnitude - kLimiterKnee) / room));
  return (int16_t)(value < 0 ? -bent : bent);
}

// Work area of the render, one chunk at a time. Only one render runs at a
// time (the audio callback, or the headless flip).
constexpr int kChunkFrames = 1024;
int32_t mixBuffer[kChunkFrames * 2];
int16_t streamBuffer[kChunkFrames * 2];

void MixVoice(const MixerClip &clip, MixerVoice &voice, int frames) {
  // Gain in 16.16 so that full volume copies the samples exactly.
  const int32_t gain = (int32_t)(((int64_t)voice.gain << 16) / 10000);
  int32_t *out = mixBuffer;
  while (frames > 0 && voice.active) {
    int run = clip.frames - voice.position;
    if (run > frames) run = frames;
    const int16_t *in = clip.samples + (size_t)voice.position * clip.channels;
    if (clip.channels == 2) {
      for (int i = 0; i < run * 2; ++i) out[i] += (in[i] * gain) >> 16;
    } else {
      for (int i = 0; i < run; ++i) {
        const int32_t v = (in[i] * gain) >> 16;
        out[2 * i] += v;
        out[2 * i + 1] += v;
      }
    }
    out += run * 2;
    frames -= run;
    voice.position += run;
    if (voice.position >= clip.frames) {
      voice.position = 0;
      if (!clip.loop) voice.active = false;
    }
  }
}

void MixStream(MixerClip &clip, int frames) {
  const int got = MusicStreamRead(clip.stream, streamBuffer, frames);
  if (got < frames && MusicStreamFinished(clip.stream)) clip.streamPlaying = false;
  const int32_t gain =
      (int32_t)(((int64_t)Clamp(clip.streamVolume, 0, 100) * Clamp(musicPercent, 0, 100) << 16) /
                10000);
  for (int i = 0; i < got * 2; ++i) mixBuffer[i] += (streamBuffer[i] * gain) >> 16;
}

}  // namespace

void MixerRender(int16_t *out, int frames) {
  while (frames > 0) {
    const int chunk = frames < kChunkFrames ? frames : kChunkFrames;
    std::memset(mixBuffer, 0, sizeof(int32_t) * 2 * chunk);
    for (MixerClip &clip : clips) {
      if (!clip.used) continue;
      if (clip.stream >= 0) {
        if (clip.streamPlaying) MixStream(clip, chunk);
        continue;
      }
      for (int v = 0; v < clip.voiceCount; ++v)
        if (clip.voices[v].active) MixVoice(clip, clip.voices[v], chunk);
    }
    for (int i = 0; i < chunk * 2; ++i) out[i] = SoftLimit(mixBuffer[i]);
    out += chunk * 2;
    frames -= chunk;
  }
}

void MixerSetLockHooks(void (*lock)(), void (*unlock)()) {
  lockHook = lock;
  unlockHook = unlock;
}

void MixerSetOutputAvailable(bool available) { outputAvailable = available; }

int MixerSampleCreate(PcmSound &&sound, int voices, bool loop) {
  const int frames = sound.Frames();
  if (frames <= 0 || (sound.channels != 1 && sound.channels != 2)) return -1;
  const int slot = FreeSlot();
  if (slot < 0) return -1;
  MixerClip &clip = clips[slot];
  Lock();
  clip.storage.swap(sound.samples);  // no copy, no allocation under the lock
  clip.samples = clip.storage.data();
  clip.frames = frames;
  clip.channels = sound.channels;
  clip.loop = loop;
  clip.voiceCount = Clamp(voices, 1, kMixerMaxVoices);
  clip.nextVoice = 0;
  for (MixerVoice &voice : clip.voices) voice = MixerVoice{};
  clip.stream = -1;
  clip.streamPlaying = false;
  clip.streamVolume = 0;
  clip.used = true;
  Unlock();
  return slot;
}

void MixerSamplePlay(int handle, int volume, int percent) {
  MixerClip *clip = Clip(handle);
  if (!clip || clip->stream >= 0 || !outputAvailable) return;
  const int v = clip->nextVoice;
  clip->nextVoice = (v + 1) % clip->voiceCount;
  Lock();
  clip->voices[v].position = 0;
  clip->voices[v].percent = Clamp(percent, 0, 100);
  clip->voices[v].gain = Clamp(volume, 0, 100) * clip->voices[v].percent;
  clip->voices[v].active = true;
  Unlock();
}

int MixerStreamCreate(const char *path, int *result) {
  const int slot = FreeSlot();
  MusicOpenResult opened = kMusicNoSlot;
  const int stream = slot >= 0 ? MusicStreamOpen(path, &opened) : -1;
  if (result) *result = opened;
  if (stream < 0) return -1;
  MixerClip &clip = clips[slot];
  Lock();
  clip.storage.clear();
  clip.samples = nullptr;
  clip.frames = 0;
  clip.channels = 0;
  clip.loop = false;
  clip.voiceCount = 0;
  clip.nextVoice = 0;
  clip.stream = stream;
  clip.streamPlaying = false;
  clip.streamVolume = 0;
  clip.used = true;
  Unlock();
  return slot;
}

void MixerStreamPlay(int handle, bool loop, int volume) {
  MixerClip *clip = Clip(handle);
  if (!clip || clip->stream < 0) return;
  // Out of the render's sight while the worker is replaced and the ring reset.
  Lock();
  clip->streamPlaying = false;
  Unlock();
  if (!outputAvailable) {
    MusicStreamStop(clip->stream);
    return;
  }
  MusicStreamStart(clip->stream, loop);
  Lock();
  clip->streamVolume = volume;
  clip->streamPlaying = true;
  Unlock();
}

void MixerClipSetVolume(int handle, int volume) {
  MixerClip *clip = Clip(handle);
  if (!clip) return;
  Lock();
  if (clip->stream >= 0) {
    clip->streamVolume = volume;
  } else {
    // Sounding voices take the new volume at once, each with the percentage
    // it started with.
    for (MixerVoice &voice : clip->voices)
      if (voice.active) voice.gain = Clamp(volume, 0, 100) * voice.percent;
  }
  Unlock();
}

void MixerSetMusicPercent(int percent) {
  Lock();
  musicPercent = percent;
  Unlock();
}

int MixerStreamBuffered(int handle) {
  MixerClip *clip = Clip(handle);
  if (!clip || clip->stream < 0) return 0;
  return MusicStreamBuffered(clip->stream);
}

void MixerClipStop(int handle) {
  MixerClip *clip = Clip(handle);
  if (!clip) return;
  Lock();
  for (MixerVoice &voice : clip->voices) voice.active = false;
  clip->streamPlaying = false;
  Unlock();
  if (clip->stream >= 0) MusicStreamStop(clip->stream);
}

bool MixerClipPlaying(int handle) {
  MixerClip *clip = Clip(handle);
  if (!clip) return false;
  bool playing = false;
  Lock();
  for (int v = 0; v < clip->voiceCount; ++v) playing = playing || clip->voices[v].active;
  if (clip->stream >= 0) playing = clip->streamPlaying;
  Unlock();
  return playing;
}

void MixerClipDestroy(int handle) {
  MixerClip *clip = Clip(handle);
  if (!clip) return;
  std::vector<int16_t> sound;  // freed after the lock, once the render cannot see it
  Lock();
  clip->used = false;
  clip->streamPlaying = false;
  for (MixerVoice &voice : clip->voices) voice.active = false;
  clip->storage.swap(sound);
  clip->samples = nullptr;
  Unlock();
  if (clip->stream >= 0) MusicStreamClose(clip->stream);
  clip->stream = -1;
}
