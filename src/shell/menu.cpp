// The title menu loop: background ripple, the sliding title, the four items,
// the panels, the fade into a game and the menu music.
#include "shell/menu.h"

#include "base/atlas.h"
#include "base/profile.h"
#include "base/random.h"
#include "base/run_state.h"
#include "base/sound_bank.h"
#include "base/sound_list.h"
#include "base/sprite_draw.h"
#include "game/game.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "shell/entry.h"
#include "shell/highscore_panel.h"
#include "shell/options_panel.h"
#include "shell/replay_folder.h"
#include "shell/replay_page.h"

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
  PlayClip(soundBank.titleSlide);
}

void MenuDrawTitle(float slide) {
  DrawSpriteOpaque(menuPicture, kMenuBackground, 0, 0);
  TitleRippleDraw(menuPicture);

  DrawSprite(menuPicture, kMenuTitle, static_cast<short>(-480.0f * (1.0f - slide)), 0);
  DrawSprite(menuPicture, kMenuSubtitle, static_cast<short>(480.0f - 480.0f * slide), 99);
}

void MenuDrawItems() {
  for (const MenuItem &item : MenuItemTable) {
    int drop = item.highlighted ? 117 : 0;
    menuPicture->DrawRegionAlpha(item.label.x1, item.label.y1 + drop, item.label.x2,
                                 item.label.y2 + drop, item.screenX, item.screenY, false, false);
  }
}

// Where the menu's title and its fade into a game stand; set back after
// every game.
struct MenuScreen {
  float slide;        // title position, 0 off screen .. 1 in place
  bool landed;        // the title has reached its place since the menu (re)started
  float fadeAlpha;    // opacity of the veil while fading into a game
  float fadeStep;     // 0 until Play is confirmed
  bool optionsShown;  // the options panel was drawn last frame
};

// One frame of the menu up to its flip. True once the fade into a game has
// covered the screen.
static bool MenuFrame(MenuScreen &menu) {
  gameWindow->ResetView();
  // Each game's random sequence starts from the last menu frame's clock.
  SeedRandom(SystemTools::Milliseconds());

  MenuDrawTitle(menu.slide);
  menu.slide += 0.05f;
  if (menu.slide > 1.0f) {
    menu.slide = 1.0f;
    if (!menu.landed) {
      PlayClip(soundBank.titleChime);
      soundBank.titleSlide->Stop();
      menu.landed = true;
    }
  }

  // Starts the music after the chime, and again whenever it has stopped.
  if (menu.landed && !soundBank.titleChime->IsPlaying() && !soundBank.music->IsPlaying()) {
    soundBank.music->PlayStream(1);
  }

  MenuDrawItems();

  // The levels set and a reset of the table are kept once the panel closes.
  if (menu.optionsShown && RunState.menuSelection != 1) SystemTools::SavedStateChanged();
  menu.optionsShown = RunState.menuSelection == 1;
  if (RunState.menuSelection == 1) OptionsPanelFrame(menuPicture);
  if (RunState.menuSelection == 2) HighScorePanelFrame(menuPicture);

  DrawSpriteTransformed(menuPicture, kMenuFooter, 109, 468, 0, 1, 0.5f);

  if (menu.fadeStep <= 0.0f) return false;
  KGraphic::FillRect(0, 0, 480, 480, 0.4f, 0.9f, 1.0f, menu.fadeAlpha);
  menu.fadeAlpha += menu.fadeStep;
  return menu.fadeAlpha > 1.0f;
}

// After a game (or a watched replay) the menu comes back as it starts: the
// title sliding in again, the menu music from its start after the landing.
static void MenuComeBack(MenuScreen &menu) {
  // The picture comes back without smoothing: the kit's default.
  LoadMenuPicture();
  StartTitle();
  menu.slide = 0.0f;
  menu.fadeAlpha = 0.0f;
  menu.landed = false;

  // Whatever played in the game, the menu music starts over after the next
  // landing.
  if (soundBank.music) delete soundBank.music;
  soundBank.music = new SoundClip();
  soundBank.music->LoadStream(SystemTools::MakeFilePath(SoundPath(kSoundMenuMusic)));

  ConfirmLatch = false;
  menu.fadeStep = 0.0f;
}

// Plays a game, then brings the menu back, with the high-score panel open
// if the game's score entered the table.
static void MenuPlayGame(MenuScreen &menu) {
  gameWindow->SetEventCallback(nullptr);
  // The game draws nothing of the menu's picture: it goes for the game's
  // length, so the game's pictures never sit beside it, and comes back
  // after.
  DestroyMenuPicture();
  if (GameRun(gameWindow) >= 0) {
    RunState.menuSelection = 2;
    MenuHighlightSelection();
  }
  // After the score was checked: the high-score panel's row and its replay
  // agree.
  ReplaysKeepRecorded();
  MenuComeBack(menu);
}

// The replay the page asked to watch, then the menu as the watch found it.
static void MenuWatchReplay(MenuScreen &menu) {
  gameWindow->SetEventCallback(nullptr);
  DestroyMenuPicture();  // as for a game
  ReplayPageWatchRun();
  MenuHighlightSelection();
  MenuComeBack(menu);
}

void MenuLoop() {
  ProfileLoad();
  ConfirmLatch = false;
  LoadMenuPicture();
  menuPicture->SetSmoothing(true);
  TitleRippleInit();
  StartTitle();

  MenuScreen menu = {0.0f, false, 0.0f, 0.0f, false};
  for (;;) {
    if (MenuFrame(menu)) MenuPlayGame(menu);
    gameWindow->FlipFrame(false, true);

    if (ConfirmLatch && menu.fadeStep == 0.0f) {
      if (RunState.menuSelection == 0) menu.fadeStep = 0.025f;
      if (RunState.menuSelection == 3) gameWindow->Terminate();
    }
    // A replay the page asked for starts only while the menu stands still:
    // not in the fade into a game, nor once Play or Quit is confirmed.
    const bool still = !ConfirmLatch && menu.fadeStep == 0.0f;
    ReplayPageMenuStill(still);
    if (still && ReplayPageWatchWaiting()) MenuWatchReplay(menu);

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
        PlayClip(soundBank.menuMove);
        break;
      case kKeyDown:
        RunState.menuSelection++;
        PlayClip(soundBank.menuMove);
        break;
      case kKeyEnter:
        // Only Play and Quit have something to confirm; Enter on Options or
        // High scores is ignored so that the keys keep working there.
        if (RunState.menuSelection == 0 || RunState.menuSelection == 3) {
          ConfirmLatch = true;
          PlayClip(soundBank.menuConfirm);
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
