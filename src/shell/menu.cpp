// The title menu loop: background ripple, the sliding title, the four items,
// the panels, the fade into a game and the menu music.
#include "shell/menu.h"

#include "base/run_state.h"
#include "base/sound_bank.h"
#include "base/sound_list.h"
#include "game/atlas.h"
#include "game/game.h"
#include "game/random.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "shell/entry.h"
#include "shell/highscore_panel.h"
#include "shell/options_panel.h"
#include "shell/profile.h"
#include "shell/replay_folder.h"

KGraphic *menuPicture = nullptr;

// Set by Enter on Play or Quit; the menu takes no more keys until it is
// cleared, on entry and after every game.
static bool ConfirmLatch = false;

static void LoadMenuPicture() {
  menuPicture = new KGraphic();
  menuPicture->LoadPicture(SystemTools::MakeFilePath("data\\menu.tga"), true, true);
}

static void DestroyMenuPicture() {
  if (menuPicture) {
    delete menuPicture;
    menuPicture = nullptr;
  }
}

// The title slides in again with its sound; the chime is kept quiet.
static void StartTitle() {
  gameWindow->SetEventCallback(MenuEventCallback);
  soundBank.titleChime->SetVolume(kSoundFiles[kSoundChime].volume);
  soundBank.titleSlide->Play();
}

void MenuDrawTitle(float slide) {
  const SpriteRect &background = Sprite(kMenuBackground);
  menuPicture->DrawRegion(background.x1, background.y1, background.x2, background.y2, 0, 0, false,
                          false);
  TitleRippleDraw(menuPicture);

  const SpriteRect &title = Sprite(kMenuTitle);
  const SpriteRect &subtitle = Sprite(kMenuSubtitle);
  menuPicture->DrawRegionAlpha(title.x1, title.y1, title.x2, title.y2,
                               static_cast<short>(-480.0f * (1.0f - slide)), 0, false, false);
  menuPicture->DrawRegionAlpha(subtitle.x1, subtitle.y1, subtitle.x2, subtitle.y2,
                               static_cast<short>(480.0f - 480.0f * slide), 99, false, false);
}

void MenuDrawItems() {
  for (const MenuItem &item : MenuItemTable) {
    int drop = item.highlighted ? 117 : 0;
    menuPicture->DrawRegionAlpha(item.label.x1, item.label.y1 + drop, item.label.x2,
                                 item.label.y2 + drop, item.screenX, item.screenY, false, false);
  }
}

void MenuLoop() {
  ProfileLoad();
  ConfirmLatch = false;
  LoadMenuPicture();
  menuPicture->SetSmoothing(true);
  TitleRippleInit();
  StartTitle();

  float slide = 0.0f;         // title position, 0 off screen .. 1 in place
  bool landed = false;        // the title has reached its place since the menu (re)started
  float fadeAlpha = 0.0f;     // opacity of the veil while fading into a game
  float fadeStep = 0.0f;      // 0 until Play is confirmed
  bool optionsShown = false;  // the options panel was drawn last frame

  for (;;) {
    gameWindow->ResetView();
    // Each game's random sequence starts from the last menu frame's clock.
    SeedRandom(SystemTools::Milliseconds());

    MenuDrawTitle(slide);
    slide += 0.05f;
    if (slide > 1.0f) {
      slide = 1.0f;
      if (!landed) {
        soundBank.titleChime->Play();
        soundBank.titleSlide->Stop();
        landed = true;
      }
    }

    // Starts the music after the chime, and again whenever it has stopped.
    if (landed && !soundBank.titleChime->IsPlaying() && !soundBank.music->IsPlaying()) {
      soundBank.music->PlayStream(1);
    }

    MenuDrawItems();

    // The levels set and a reset of the table are kept once the panel closes.
    if (optionsShown && RunState.menuSelection != 1) SystemTools::SavedStateChanged();
    optionsShown = RunState.menuSelection == 1;
    if (RunState.menuSelection == 1) OptionsPanelFrame(menuPicture);
    if (RunState.menuSelection == 2) HighScorePanelFrame(menuPicture);

    const SpriteRect &footer = Sprite(kMenuFooter);
    menuPicture->DrawRegionTransformed(footer.x1, footer.y1, footer.x2, footer.y2, 109, 468, 0, 1,
                                       0.5f, false, false);

    if (fadeStep > 0.0f) {
      KGraphic::FillRect(0, 0, 480, 480, 0.4f, 0.9f, 1.0f, fadeAlpha);
      fadeAlpha += fadeStep;
      if (fadeAlpha > 1.0f) {
        gameWindow->SetEventCallback(nullptr);
        GameRun();
        // After the score was checked: the high-score panel's row and its
        // replay agree.
        ReplaysKeepRecorded();

        // The picture comes back without smoothing: the kit's default.
        DestroyMenuPicture();
        LoadMenuPicture();
        StartTitle();
        slide = 0.0f;
        fadeAlpha = 0.0f;
        landed = false;

        // Whatever played in the game, the menu music starts over after the
        // next landing.
        if (soundBank.music) delete soundBank.music;
        soundBank.music = new SoundClip();
        soundBank.music->LoadStream(SystemTools::MakeFilePath(SoundPath(kSoundMenuMusic)));

        ConfirmLatch = false;
        fadeStep = 0.0f;
      }
    }

    gameWindow->FlipFrame(false, true);

    if (ConfirmLatch && fadeStep == 0.0f) {
      if (RunState.menuSelection == 0) fadeStep = 0.025f;
      if (RunState.menuSelection == 3) gameWindow->Terminate();
    }

    if (gameWindow->QuitRequested()) break;
  }

  gameWindow->SetEventCallback(nullptr);
  DestroyMenuPicture();
  ProfileSave();
}

bool MenuEventCallback(const KitEvent &event) {
  if (ConfirmLatch) return true;

  if (event.type == kKitEventKeyDown) {
    switch (event.key) {
      case kKeyUp:
        RunState.menuSelection--;
        soundBank.menuMove->Play();
        break;
      case kKeyDown:
        RunState.menuSelection++;
        soundBank.menuMove->Play();
        break;
      case kKeyEnter:
        // Only Play and Quit have something to confirm; Enter on Options or
        // High scores is ignored so that the keys keep working there.
        if (RunState.menuSelection == 0 || RunState.menuSelection == 3) {
          ConfirmLatch = true;
          soundBank.menuConfirm->Play();
        }
        break;
      default:
        break;
    }
  }

  // Every message, of whatever kind, settles the selection and its highlight.
  if (RunState.menuSelection < 0) RunState.menuSelection = 3;
  if (RunState.menuSelection > 3) RunState.menuSelection = 0;
  MenuHighlightSelection();
  return true;
}
