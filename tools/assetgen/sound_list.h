// Every sound file of data/audio: the length it is made to and the range the
// asset tests accept, and how loud the game plays it. Written by
// quilbara-assetgen (synth.cpp, music.cpp), checked by tests/assets.
#pragma once

enum SoundId {
  kSoundChime,
  kSoundMenuMove,
  kSoundConfirm,
  kSoundSlide,
  kSoundWelcome,
  kSoundHeroShot,
  kSoundArrival,
  kSoundAlienShot,
  kSoundExplosion,
  kSoundBonusAppear,
  kSoundPickup,
  kSoundSmartBomb,
  kSoundShellHit,
  kSoundBackdrop,
  kSoundHeroHit,
  kSoundMenuMusic,
  kSoundGameMusic,
  kSoundCount
};

struct SoundFileInfo {
  const char *file;  // under data/audio/
  bool wav;          // PCM WAV rather than Ogg Vorbis
  bool music;        // a stereo loop, played as a stream
  float minSeconds;  // accepted length
  float maxSeconds;
  // The clip volume the game's sound bank plays it at (0..100): the loading
  // volume, or what the menu sets (the chime 50, the menu music keeps a new
  // clip's 80).
  int volume;
  // How loud it is heard at that volume: its loudest 50 ms RMS in dB of full
  // scale. The generator scales each sound to this, so the order of
  // importance holds in the mix: the explosion over the shots and the music,
  // the constant shots and arrivals well under it.
  float loudnessDb;
};

constexpr SoundFileInfo kSoundFiles[kSoundCount] = {
    {"ching.ogg", false, false, 0.8f, 2.0f, 50, -21},
    {"menuselect.ogg", false, false, 0.03f, 0.15f, 100, -20},
    {"validated.ogg", false, false, 0.2f, 0.6f, 100, -15},
    {"scrollmenu.ogg", false, false, 0.25f, 0.32f, 100, -19},
    {"welcomgame.ogg", false, false, 0.8f, 2.0f, 100, -15},
    {"shothero.ogg", false, false, 0.05f, 0.1f, 30, -27},
    {"alienarrival.ogg", false, false, 0.6f, 1.3f, 100, -24},
    {"shotennemy1.ogg", false, false, 0.1f, 0.35f, 100, -20},
    {"alienexplo.ogg", false, false, 0.4f, 1.0f, 100, -13},
    {"bonusappear.ogg", false, false, 0.3f, 0.8f, 100, -18},
    {"gotbonus.wav", true, false, 0.2f, 0.7f, 100, -16},
    {"smartbomb.ogg", false, false, 1.0f, 2.5f, 100, -12},
    {"hitshell.ogg", false, false, 0.1f, 0.4f, 100, -21},
    {"changebg.ogg", false, false, 0.4f, 1.2f, 40, -23},
    {"herohit.ogg", false, false, 0.3f, 0.9f, 100, -14},
    {"menu.ogg", false, true, 90.0f, 120.0f, 80, -21},
    {"ingame.ogg", false, true, 60.0f, 90.0f, 100, -20},
};

constexpr int kSampleRate = 44100;
