// The kit's sounds: samples with voices, one streamed music at a time, and the
// two global percentages. The mixer behind it lives in mixer.h.
#pragma once

class SoundClip {
 public:
  SoundClip();
  ~SoundClip();  // stops every voice and the stream
  // Owns its mixer slot and voices: a copy would free it a second time.
  SoundClip(const SoundClip &) = delete;
  SoundClip &operator=(const SoundClip &) = delete;

  // ".ogg" anywhere in the path means Ogg Vorbis, anything else WAV. Voices
  // are clamped to 1..9. A failed load leaves a silent clip.
  bool LoadSample(const char *path, int volume, int loop, int voices);
  void Play();
  void Stop();
  bool IsPlaying();

  // Opens an Ogg Vorbis file for streaming without starting it.
  bool LoadStream(const char *path);
  void PlayStream(int loop);

  void SetVolume(int volume);  // clamped to 0..100; heard at once, also by sounding voices
  int Volume() const { return volume; }

  // Kit-internal.
  int volume = 80;
  int handle = -1;     // mixer clip slot, -1 while silent
  char name[24] = {};  // base name of the file, for the trace
};

// A negative argument leaves that percentage as it is. Samples take a new
// percentage at their next Play, a playing stream at once.
void SetGlobalVolumes(int musicPercent, int samplePercent);
