// Every sound file of data/audio, with the length it is made to and the range
// the asset tests accept. Written by quilbara-assetgen (synth.cpp, music.cpp).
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
};

constexpr SoundFileInfo kSoundFiles[kSoundCount] = {
    {"ching.ogg", false, false, 0.8f, 2.0f},        {"menuselect.ogg", false, false, 0.03f, 0.15f},
    {"validated.ogg", false, false, 0.2f, 0.6f},    {"scrollmenu.ogg", false, false, 0.3f, 1.0f},
    {"welcomgame.ogg", false, false, 0.8f, 2.0f},   {"shothero.ogg", false, false, 0.05f, 0.2f},
    {"alienarrival.ogg", false, false, 0.6f, 1.3f}, {"shotennemy1.ogg", false, false, 0.1f, 0.35f},
    {"alienexplo.ogg", false, false, 0.4f, 1.0f},   {"bonusappear.ogg", false, false, 0.3f, 0.8f},
    {"gotbonus.wav", true, false, 0.2f, 0.7f},      {"smartbomb.ogg", false, false, 1.0f, 2.5f},
    {"hitshell.ogg", false, false, 0.1f, 0.4f},     {"changebg.ogg", false, false, 0.4f, 1.2f},
    {"herohit.ogg", false, false, 0.3f, 0.9f},      {"menu.ogg", false, true, 30.0f, 60.0f},
    {"ingame.ogg", false, true, 60.0f, 90.0f},
};

constexpr int kSampleRate = 44100;
