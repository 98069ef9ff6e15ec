// The sound bank: every sample of the menu and the game, and the music stream.
#include "shell/sound_bank.h"

#include "kit/sound.h"
#include "kit/system.h"

SoundBank soundBank;

struct SampleEntry {
  SoundClip *SoundBank::*member;
  const char *file;
  int volume;
  int voices;
};

// In the order they are loaded. Every sample is loaded with loop 0.
static const SampleEntry kSamples[] = {
    {&SoundBank::titleChime, "data\\audio\\ching.ogg", 100, 1},
    {&SoundBank::menuMove, "data\\audio\\menuselect.ogg", 100, 1},
    {&SoundBank::titleSlide, "data\\audio\\scrollmenu.ogg", 100, 1},
    {&SoundBank::alienShot, "data\\audio\\shotennemy1.ogg", 100, 3},
    {&SoundBank::menuConfirm, "data\\audio\\validated.ogg", 100, 1},
    {&SoundBank::heroShot, "data\\audio\\shothero.ogg", 30, 3},
    {&SoundBank::alienArrival, "data\\audio\\alienarrival.ogg", 100, 3},
    {&SoundBank::gameWelcome, "data\\audio\\welcomgame.ogg", 100, 1},
    {&SoundBank::alienExplosion, "data\\audio\\alienexplo.ogg", 100, 3},
    {&SoundBank::bonusAppear, "data\\audio\\bonusappear.ogg", 100, 1},
    {&SoundBank::bonusPickup, "data\\audio\\gotbonus.wav", 100, 1},
    {&SoundBank::shellHit, "data\\audio\\hitshell.ogg", 100, 3},
    {&SoundBank::backdropChange, "data\\audio\\changebg.ogg", 40, 1},
    {&SoundBank::heroHit, "data\\audio\\herohit.ogg", 100, 1},
    {&SoundBank::smartBomb, "data\\audio\\smartbomb.ogg", 100, 1},
};

// The order the clips are destroyed in at shutdown.
static SoundClip *SoundBank::*const kFreeOrder[] = {
    &SoundBank::smartBomb,      &SoundBank::heroHit,        &SoundBank::bonusPickup,
    &SoundBank::backdropChange, &SoundBank::alienExplosion, &SoundBank::bonusAppear,
    &SoundBank::shellHit,       &SoundBank::alienShot,      &SoundBank::alienArrival,
    &SoundBank::heroShot,       &SoundBank::gameWelcome,    &SoundBank::titleChime,
    &SoundBank::menuMove,       &SoundBank::menuConfirm,    &SoundBank::titleSlide,
    &SoundBank::music,
};

void SoundBankLoad() {
  // A silent first play wakes the audio path up, so that the first sound the
  // player hears does not start late.
  SoundClip *warmUp = new SoundClip();
  warmUp->LoadSample(SystemTools::MakeFilePath("data\\audio\\ching.ogg"), 100, 0, 1);
  warmUp->SetVolume(0);
  warmUp->Play();

  for (const SampleEntry &entry : kSamples) {
    SoundClip *clip = new SoundClip();
    clip->LoadSample(SystemTools::MakeFilePath(entry.file), entry.volume, 0, entry.voices);
    soundBank.*entry.member = clip;
  }

  // Opened here, started by the menu once the title has landed.
  soundBank.music = new SoundClip();
  soundBank.music->LoadStream(SystemTools::MakeFilePath("data\\audio\\menu.ogg"));

  // Until the profile sets the levels at the menu's start.
  SetGlobalVolumes(50, 100);

  delete warmUp;
}

void SoundBankFree() {
  for (SoundClip *SoundBank::*member : kFreeOrder) {
    if (soundBank.*member) {
      delete (soundBank.*member);
      soundBank.*member = nullptr;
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
  soundBank.music->SetVolume(100);
  soundBank.music->PlayStream(1);
}
