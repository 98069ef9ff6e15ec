// Every sound file of data/audio, one row each: the sound bank member it is
// loaded into and how, the order the bank frees it in, and what
// quilbara-assetgen makes it to (length, loudness). The sound bank loads the
// rows in table order and frees them by freeRank; the generator writes one
// file a row (synth.cpp, music.cpp); the asset and sound bank tests walk it.
// A file name is written here and nowhere else: the game opens a file by its
// row (SoundPath).
#pragma once

#include "base/sound_bank.h"

// In the order the sound bank loads them; the two music loops last.
enum SoundId {
  kSoundChime,
  kSoundMenuMove,
  kSoundSlide,
  kSoundAlienShot,
  kSoundConfirm,
  kSoundHeroShot,
  kSoundArrival,
  kSoundWelcome,
  kSoundExplosion,
  kSoundBonusAppear,
  kSoundPickup,
  kSoundShellHit,
  kSoundBackdrop,
  kSoundHeroHit,
  kSoundSmartBomb,
  kSoundMenuMusic,
  kSoundGameMusic,
  kSoundCount
};

struct SoundFileInfo {
  const char *file;  // under data/audio/
  // The bank member it is loaded into at start-up; null for the in-game
  // music, which MusicSwitch opens into `music` when wave 9 begins.
  SoundClip *SoundBank::*member;
  bool music;  // a stereo loop, opened as a stream; else a sample
  int voices;  // LoadSample's voices; 0 for a stream
  // The clip's volume once loaded: LoadSample's, or for a stream the 80
  // every new clip starts with.
  int loadVolume;
  // Place in SoundBankFree's order, 0 first; -1 for the row without a member.
  int freeRank;
  bool wav;  // PCM WAV rather than Ogg Vorbis: the file ends in ".wav"
  // The clip volume it is heard at (0..100): loadVolume, but for the chime,
  // which the menu turns down, and the in-game music, which MusicSwitch
  // turns up.
  int volume;
  float minSeconds;  // the length the generator makes it to, and the asset tests accept
  float maxSeconds;
  // How loud it is heard at that volume: its loudest 50 ms RMS in dB of full
  // scale. The generator scales each sound to this, so the order of
  // importance holds in the mix: the explosion over the shots and the music,
  // the constant shots and arrivals well under it.
  float loudnessDb;
};

namespace sound_detail {
constexpr bool EndsWithWav(const char *s) {
  const char *end = s;
  while (*end) end++;
  return end - s >= 4 && end[-4] == '.' && end[-3] == 'w' && end[-2] == 'a' && end[-1] == 'v';
}
constexpr SoundFileInfo Sample(const char *file, SoundClip *SoundBank::*member, int loadVolume,
                               int voices, int freeRank, int volume, float minSeconds,
                               float maxSeconds, float loudnessDb) {
  return {file,   member,     false,      voices,    loadVolume, freeRank, EndsWithWav(file),
          volume, minSeconds, maxSeconds, loudnessDb};
}
constexpr SoundFileInfo Music(const char *file, SoundClip *SoundBank::*member, int freeRank,
                              int volume, float minSeconds, float maxSeconds, float loudnessDb) {
  return {file, member, true, 0, 80, freeRank, false, volume, minSeconds, maxSeconds, loudnessDb};
}
}  // namespace sound_detail

// Indexed by SoundId.
inline constexpr SoundFileInfo kSoundFiles[kSoundCount] = {
    // file, member, load volume, voices, free rank; heard volume, seconds, loudness
    sound_detail::Sample("ching.ogg", &SoundBank::titleChime, 100, 1, 11, 50, 0.8f, 2.0f, -21),
    sound_detail::Sample("menuselect.ogg", &SoundBank::menuMove, 100, 1, 12, 100, 0.03f, 0.15f,
                         -20),
    sound_detail::Sample("scrollmenu.ogg", &SoundBank::titleSlide, 100, 1, 14, 100, 0.25f, 0.32f,
                         -19),
    sound_detail::Sample("shotennemy1.ogg", &SoundBank::alienShot, 100, 3, 7, 100, 0.1f, 0.35f,
                         -20),
    sound_detail::Sample("validated.ogg", &SoundBank::menuConfirm, 100, 1, 13, 100, 0.2f, 0.6f,
                         -15),
    sound_detail::Sample("shothero.ogg", &SoundBank::heroShot, 30, 3, 9, 30, 0.05f, 0.1f, -27),
    sound_detail::Sample("alienarrival.ogg", &SoundBank::alienArrival, 100, 3, 8, 100, 0.6f, 1.3f,
                         -24),
    sound_detail::Sample("welcomgame.ogg", &SoundBank::gameWelcome, 100, 1, 10, 100, 0.8f, 2.0f,
                         -15),
    sound_detail::Sample("alienexplo.ogg", &SoundBank::alienExplosion, 100, 3, 4, 100, 0.4f, 1.0f,
                         -13),
    sound_detail::Sample("bonusappear.ogg", &SoundBank::bonusAppear, 100, 1, 5, 100, 0.3f, 0.8f,
                         -18),
    sound_detail::Sample("gotbonus.wav", &SoundBank::bonusPickup, 100, 1, 2, 100, 0.2f, 0.7f, -16),
    sound_detail::Sample("hitshell.ogg", &SoundBank::shellHit, 100, 3, 6, 100, 0.1f, 0.4f, -21),
    sound_detail::Sample("changebg.ogg", &SoundBank::backdropChange, 40, 1, 3, 40, 0.4f, 1.2f, -23),
    sound_detail::Sample("herohit.ogg", &SoundBank::heroHit, 100, 1, 1, 100, 0.3f, 0.9f, -14),
    sound_detail::Sample("smartbomb.ogg", &SoundBank::smartBomb, 100, 1, 0, 100, 1.0f, 2.5f, -12),
    sound_detail::Music("menu.ogg", &SoundBank::music, 15, 80, 90.0f, 120.0f, -21),
    sound_detail::Music("ingame.ogg", nullptr, -1, 100, 60.0f, 90.0f, -20),
};

constexpr int kSampleRate = 44100;

namespace sound_detail {
// Every member is freed once: the ranks of the rows with a member are
// 0, 1, 2, ... in some order, and the rows without one have none.
constexpr bool FreeRanksComplete() {
  int members = 0;
  for (const SoundFileInfo &row : kSoundFiles) members += row.member != nullptr;
  for (int rank = 0; rank < members; rank++) {
    int found = 0;
    for (const SoundFileInfo &row : kSoundFiles) found += row.member && row.freeRank == rank;
    if (found != 1) return false;
  }
  for (const SoundFileInfo &row : kSoundFiles) {
    if (!row.member && row.freeRank != -1) return false;
  }
  return members == sizeof(SoundBank) / sizeof(SoundClip *);
}
}  // namespace sound_detail
static_assert(sound_detail::FreeRanksComplete(), "each bank member has one row and one free rank");

// "data\audio\" and the row's file, as the game opens it. The text lives
// until the next call.
const char *SoundPath(SoundId id);
