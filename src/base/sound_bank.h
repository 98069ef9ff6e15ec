// Every sound of the game, loaded once at start-up, and the current music.
#pragma once

class SoundClip;

struct SoundBank {
  SoundClip *titleChime;      // title lands
  SoundClip *menuMove;        // menu highlight moves, sound level changes
  SoundClip *menuConfirm;     // Enter on a menu item
  SoundClip *titleSlide;      // title strips sliding in
  SoundClip *gameWelcome;     // a game starts
  SoundClip *heroShot;        // the ship fires
  SoundClip *alienArrival;    // an alien warps in
  SoundClip *alienShot;       // an alien fires
  SoundClip *alienExplosion;  // an alien is destroyed
  SoundClip *bonusAppear;     // a shell drops
  SoundClip *bonusPickup;     // power, speed or life collected
  SoundClip *smartBomb;       // smart bomb collected
  SoundClip *shellHit;        // a shot hits a shell, or wounds an alien
  SoundClip *backdropChange;  // a backdrop cell turns
  SoundClip *heroHit;         // the ship is hit
  SoundClip *music;           // menu music, from wave 9 the in-game music
};

extern SoundBank soundBank;

void SoundBankLoad();
void SoundBankFree();
// Replaces the music by a new stream of the file and starts it looping.
void MusicSwitch(const char *path);

// Plays a member of the bank. The game's steps also run with the bank not
// loaded (the tests, the benchmarks): a missing clip stays silent.
void PlayClip(SoundClip *clip);
// The same, but a clip already playing is left to finish: several drops or
// hits in a row sound once.
void PlayClipUnlessPlaying(SoundClip *clip);
