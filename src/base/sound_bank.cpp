// The sound bank: every sample of the menu and the game, and the music stream.
#include "base/sound_bank.h"

#include <cstdio>

#include "base/sound_list.h"
#include "kit/sound.h"
#include "kit/system.h"

SoundBank soundBank;

const char *SoundPath(SoundId id) {
  static char path[64];
  std::snprintf(path, sizeof path, "data\\audio\\%s", kSoundFiles[id].file);
  return path;
}

void SoundBankLoad() {
  // A silent first play wakes the audio path up, so that the first sound the
  // player hears does not start late.
  SoundClip *warmUp = new SoundClip();
  warmUp->LoadSample(SystemTools::MakeFilePath(SoundPath(kSoundChime)), 100, 0, 1);
  warmUp->SetVolume(0);
  warmUp->Play();

  // The samples in table order, then the menu music: opened here, started
  // by the menu once the title has landed.
  for (int id = 0; id < kSoundCount; id++) {
    const SoundFileInfo &row = kSoundFiles[id];
    if (!row.member || row.music) continue;
    SoundClip *clip = new SoundClip();
    clip->LoadSample(SystemTools::MakeFilePath(SoundPath(SoundId(id))), row.loadVolume, 0,
                     row.voices);
    soundBank.*row.member = clip;
  }
  for (int id = 0; id < kSoundCount; id++) {
    const SoundFileInfo &row = kSoundFiles[id];
    if (!row.member || !row.music) continue;
    SoundClip *clip = new SoundClip();
    clip->LoadStream(SystemTools::MakeFilePath(SoundPath(SoundId(id))));
    soundBank.*row.member = clip;
  }

  // Until the profile sets the levels at the menu's start.
  SetGlobalVolumes(50, 100);

  delete warmUp;
}

void SoundBankFree() {
  for (int rank = 0; rank < kSoundCount; rank++) {
    for (const SoundFileInfo &row : kSoundFiles) {
      if (!row.member || row.freeRank != rank || !(soundBank.*row.member)) continue;
      delete (soundBank.*row.member);
      soundBank.*row.member = nullptr;
    }
  }
}

void PlayClip(SoundClip *clip) {
  if (clip) clip->Play();
}

void PlayClipUnlessPlaying(SoundClip *clip) {
  if (clip && !clip->IsPlaying()) clip->Play();
}

void MusicSwitch(const char *path) {
  if (soundBank.music) {
    delete soundBank.music;
    soundBank.music = nullptr;
  }
  soundBank.music = new SoundClip();
  soundBank.music->LoadStream(SystemTools::MakeFilePath(path));
  // The in-game music is the one music switched to.
  soundBank.music->SetVolume(kSoundFiles[kSoundGameMusic].volume);
  soundBank.music->PlayStream(1);
}
