// One game: loads the game's pictures, resets the state and the pools, runs
// the frame loop with its pause and game-over sequence, and frees everything
// again. The title menu calls GameRun when Play is confirmed.
#include "game/game.h"

#include <cstring>

#include "aliens/alien_shots.h"
#include "aliens/spawn_director.h"
#include "base/alien.h"
#include "base/atlas.h"
#include "base/game_state.h"
#include "base/geometry.h"
#include "base/profile.h"
#include "base/run_state.h"
#include "base/sound_bank.h"
#include "base/sprite_draw.h"
#include "effects/popups.h"
#include "game/alien_pass.h"
#include "game/backdrop.h"
#include "game/bonus.h"
#include "game/hero.h"
#include "game/hero_shots.h"
#include "game/hud.h"
#include "game/recording.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/system.h"

KGraphic *spritesPicture = nullptr;

// The window the game runs in: GameRun's, for the length of the game.
static GameWindow *gameWindow = nullptr;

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
  GameSequence = kNewGameSequence;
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
  BackdropLoadPictures();
  spritesPicture = LoadGamePicture("data\\sprites.tga");
  spritesPicture->SetSmoothing(true);
}

static void GameSetUp() {
  // Before anything is reset: the replay starts from what the game found.
  RecordingBegin();
  GameLoadPictures();
  PlayClip(soundBank.gameWelcome);
  NewGameReset();
}

static void GameTearDown() {
  gameWindow->SetFade(1.0f);
  delete spritesPicture;
  spritesPicture = nullptr;
  BackdropFreePictures();
}

// Freezes the game over the backdrop drawn so far in this frame. Entered with
// P held; shows the blinking sign until P is pressed again or the window is
// closed. Nothing but GameSequence.pauseBlink changes meanwhile.
static void GamePause() {
  Input::WaitKeyRelease(kKeyP);
  pausePicture = new KGraphic();
  pausePicture->GrabScreen();
  do {
    gameWindow->ResetView();
    pausePicture->DrawRegion(0, 0, kFieldSize, kFieldSize, 0, 0, false, false);
    GameSequence.pauseBlink++;
    if (GameSequence.pauseBlink > 30) {
      if (GameSequence.pauseBlink > 60) GameSequence.pauseBlink = 0;
      DrawSprite(spritesPicture, kPauseSign, 222, 200);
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
  GameSequence.gameOverZoom += 0.01f;
  if (GameSequence.gameOverZoom > 1.0f) GameSequence.gameOverZoom = 1.0f;
  DrawSpriteTransformed(spritesPicture, kGameOverSign, 149, 200, 0.0f,
                        (1.0f - GameSequence.gameOverZoom) * 20.0f + 1.0f,
                        GameSequence.gameOverZoom);
  if (GameSequence.gameOverZoom >= 1.0f) {
    const bool fading = GameSequence.gameOverFade > 1.0f;
    GameSequence.gameOverFade += 0.005f;
    if (GameSequence.gameOverFade > 2.0f) GameSequence.gameOverFade = 2.0f;
    if (GameSequence.gameOverFade > 1.0f) {
      if (!fading && soundBank.music)
        GameSequence.musicVolumeBeforeFade = soundBank.music->Volume();
      float level = 2.0f - GameSequence.gameOverFade;
      gameWindow->SetFade(level);
      if (soundBank.music) {
        soundBank.music->SetVolume(
            static_cast<int>(level * static_cast<float>(GameSequence.musicVolumeBeforeFade)));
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

int32_t GameRun(GameWindow *window) {
  gameWindow = window;
  int32_t enteredRow = -1;
  GameSetUp();

  for (;;) {
    gameWindow->ResetView();
    BackdropUpdate();
    if (Input::IsKeyDown(kKeyP)) GamePause();

    GamePlaySteps();

    if (GameSequence.startFlash > 0.0f) {
      GameSequence.startFlash -= 0.1f;
      KGraphic::FillRect(0, 0, kFieldSize, kFieldSize, 0.4f, 0.9f, 1.0f, GameSequence.startFlash);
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
      if (GameSequence.gameOverFade > 1.0f) {
        gameWindow->SetFade(1.0f);
        if (soundBank.music) soundBank.music->SetVolume(GameSequence.musicVolumeBeforeFade);
      }
      GameSequence.gameOverZoom = 0.0f;
      GameSequence.gameOverFade = 0.0f;
    } else {
      GameOverStep();
    }

    gameWindow->FlipFrame(true, true);

    if (GameSequence.gameOverFade >= 2.0f) {
      enteredRow = HighScoreInsert();
      RecordingEnd(kReplayGameOver, enteredRow);
      break;
    }
    if (gameWindow->QuitRequested()) {
      RecordingEnd(kReplayClosed, -1);
      break;
    }
  }

  GameTearDown();
  gameWindow = nullptr;
  return enteredRow;
}
