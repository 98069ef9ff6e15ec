// One game: loads the game's pictures, resets the state and the pools, runs
// the frame loop with its pause and game-over sequence, and frees everything
// again. The title menu calls GameRun when Play is confirmed.
#include "game/game.h"

#include <cstring>

#include "aliens/alien.h"
#include "aliens/alien_pass.h"
#include "aliens/alien_shots.h"
#include "aliens/spawn_director.h"
#include "effects/popups.h"
#include "game/atlas.h"
#include "game/backdrop.h"
#include "game/bonus.h"
#include "game/game_state.h"
#include "game/geometry.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "game/hud.h"
#include "game/recording.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "shell/entry.h"
#include "shell/profile.h"
#include "shell/sound_bank.h"

KGraphic *spritesPicture = nullptr;
KGraphic *backdropPictures[2] = {nullptr, nullptr};

// Opacity of the cyan flash over the first frames; 1 at set-up, -0.1 a frame.
static float startFlash;
// Game-over progress: the sign's zoom-in (0..1), then the fade (0..2, the
// screen and the music darken over its second half). Both 0 while lives last.
static float gameOverZoom;
static float gameOverFade;
// The music's volume when the fade-out began: the fade takes it from there
// down to 0, and gives it back if an extra-life shell ends the sequence
// during the fade.
static int musicVolumeBeforeFade;
// Blink counter of the pause sign: shown while above 30, wrapping after 60.
// Set above 60 at set-up so the first paused frame shows the sign; it keeps
// its value from one pause to the next.
static int32_t pauseBlink;
// The backdrop as it was when P was pressed; exists only while paused.
static KGraphic *pausePicture = nullptr;

void BonusAndPopupReset() {
  for (Bonus &bonus : BonusPool) bonus.active = 0;
  std::memset(ScorePopupPool, 0, sizeof(ScorePopupPool));
}

void PlayfieldReset() {
  for (Alien &alien : AlienPool) alien.active = 0;
  GameState.speedBonusValue = 50;
  BonusAndPopupReset();
}

void NewGameReset() {
  const float velX = GameState.heroVelX;
  const float velY = GameState.heroVelY;
  GameState = kNewGameState;
  GameState.heroVelX = velX;
  GameState.heroVelY = velY;
  // None of these reads GameState, so their order among the fields is free.
  ShotPoolsReset();
  BackdropReset();
  PlayfieldReset();
  HeroTrailReset();
}

static KGraphic *LoadGamePicture(const char *path) {
  KGraphic *picture = new KGraphic();
  picture->LoadPicture(SystemTools::MakeFilePath(path), true, true);
  return picture;
}

void GameLoadPictures() {
  backdropPictures[0] = LoadGamePicture("data\\background1.tga");
  backdropPictures[1] = LoadGamePicture("data\\background2.tga");
  backdropPictures[0]->SetTextureRepeat(true);
  backdropPictures[1]->SetTextureRepeat(true);

  spritesPicture = LoadGamePicture("data\\sprites.tga");
  spritesPicture->SetSmoothing(true);
}

static void GameSetUp() {
  // Before anything is reset: the replay starts from what the game found.
  RecordingBegin();
  GameLoadPictures();
  PlayClip(soundBank.gameWelcome);
  NewGameReset();

  startFlash = 1.0f;
  gameOverZoom = 0.0f;
  gameOverFade = 0.0f;
  pauseBlink = 61;
}

static void GameTearDown() {
  gameWindow->SetFade(1.0f);
  delete spritesPicture;
  spritesPicture = nullptr;
  for (KGraphic *&picture : backdropPictures) {
    if (picture) {
      delete picture;
      picture = nullptr;
    }
  }
}

// Freezes the game over the backdrop drawn so far in this frame. Entered with
// P held; shows the blinking sign until P is pressed again or the window is
// closed. Nothing but pauseBlink changes meanwhile.
static void GamePause() {
  Input::WaitKeyRelease(kKeyP);
  pausePicture = new KGraphic();
  pausePicture->GrabScreen();
  do {
    gameWindow->ResetView();
    pausePicture->DrawRegion(0, 0, kFieldSize, kFieldSize, 0, 0, false, false);
    pauseBlink++;
    if (pauseBlink > 30) {
      if (pauseBlink > 60) pauseBlink = 0;
      const SpriteRect &sign = Sprite(kPauseSign);
      spritesPicture->DrawRegionAlpha(sign.x1, sign.y1, sign.x2, sign.y2, 222, 200, false, false);
    }
    gameWindow->FlipFrame(true, true);
  } while (!Input::IsKeyDown(kKeyP) && !gameWindow->QuitRequested());
  delete pausePicture;
  pausePicture = nullptr;
  Input::WaitKeyRelease(kKeyP);
}

// One frame of the game-over sequence: the sign shrinks in from 21 times its
// size while fading in, stands, then the screen and the music fade out.
static void GameOverStep() {
  gameOverZoom += 0.01f;
  if (gameOverZoom > 1.0f) gameOverZoom = 1.0f;
  const SpriteRect &sign = Sprite(kGameOverSign);
  spritesPicture->DrawRegionTransformed(sign.x1, sign.y1, sign.x2, sign.y2, 149, 200, 0.0f,
                                        (1.0f - gameOverZoom) * 20.0f + 1.0f, gameOverZoom, false,
                                        false);
  if (gameOverZoom >= 1.0f) {
    const bool fading = gameOverFade > 1.0f;
    gameOverFade += 0.005f;
    if (gameOverFade > 2.0f) gameOverFade = 2.0f;
    if (gameOverFade > 1.0f) {
      if (!fading && soundBank.music) musicVolumeBeforeFade = soundBank.music->Volume();
      float level = 2.0f - gameOverFade;
      gameWindow->SetFade(level);
      if (soundBank.music) {
        soundBank.music->SetVolume(
            static_cast<int>(level * static_cast<float>(musicVolumeBeforeFade)));
      }
    }
  }
}

void GamePlaySteps() {
  AlienPass(spritesPicture);
  AlienShotsUpdate(spritesPicture);
  SpawnDirectorStep();
  HeroUpdate(spritesPicture);
  HeroShotsUpdate(spritesPicture);
  BonusPickup();
  HudDraw(spritesPicture);
  ScoreDraw(GameState.score, spritesPicture);
}

void GameRun() {
  GameSetUp();

  for (;;) {
    gameWindow->ResetView();
    BackdropUpdate();
    if (Input::IsKeyDown(kKeyP)) GamePause();

    GamePlaySteps();

    if (startFlash > 0.0f) {
      startFlash -= 0.1f;
      KGraphic::FillRect(0, 0, kFieldSize, kFieldSize, 0.4f, 0.9f, 1.0f, startFlash);
    }

    // Escape leaves before the flip: this frame is never shown.
    if (Input::IsKeyDown(kKeyEscape)) {
      RecordingEnd(kReplayEscape, -1);
      break;
    }

    GameState.waveTimer -= 0.05f;
    if (GameState.waveTimer < 0.0f) GameState.waveTimer = 0.0f;
    WaveBannerDraw(spritesPicture, GameState.waveTimer);

    if (GameState.lives > 0) {
      // A life regained during the fade-out must not leave the rest of the
      // game dark and silent: the sequence is dropped entirely.
      if (gameOverFade > 1.0f) {
        gameWindow->SetFade(1.0f);
        if (soundBank.music) soundBank.music->SetVolume(musicVolumeBeforeFade);
      }
      gameOverZoom = 0.0f;
      gameOverFade = 0.0f;
    } else {
      GameOverStep();
    }

    gameWindow->FlipFrame(true, true);

    if (gameOverFade >= 2.0f) {
      const bool entered = HighScoreInsert();
      RecordingEnd(kReplayGameOver, entered ? lastInsertedRow : -1);
      break;
    }
    if (gameWindow->QuitRequested()) {
      RecordingEnd(kReplayClosed, -1);
      break;
    }
  }

  GameTearDown();
}
