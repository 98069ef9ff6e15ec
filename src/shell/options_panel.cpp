// The options panel: sound and music levels as two rows of ten squares, and
// the score reset, all worked with the mouse; Escape goes back to Play.
#include "shell/options_panel.h"

#include "base/run_state.h"
#include "base/sound_bank.h"
#include "game/atlas.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "shell/menu.h"
#include "shell/profile.h"

// The labels are stored on end in the picture and turned to lie across the
// panel.
struct PanelLabel {
  int32_t sprite;  // AtlasId
  short x, y;
};

static const PanelLabel kSoundRow = {kMenuSoundLabel, 200, 60};
static const PanelLabel kMusicRow = {kMenuMusicLabel, 205, 100};
static const PanelLabel kResetRow = {kMenuResetLabel, 217, 125};
static const PanelLabel kResetRowLit = {kMenuResetLabelLit, 214, 125};

static void DrawLabel(KGraphic *picture, const PanelLabel &label) {
  const SpriteRect &r = Sprite(label.sprite);
  picture->DrawRegionTransformed(r.x1, r.y1, r.x2, r.y2, label.x, label.y, 270, 1, 1, false, false);
}

// A level square in the panel's neon: a cyan edge round a white core when
// lit; an empty one is a dim edge round a dark core. The edge is the
// square's whole rectangle, the core a pixel inside it.
static void DrawLevelSquare(int x, int y, bool lit) {
  KGraphic::FillRect(x, y, x + 8, y + 10, 0.25f, 0.85f, 1.0f, lit ? 1.0f : 0.5f);
  if (lit)
    KGraphic::FillRect(x + 1, y + 1, x + 7, y + 9, 1, 1, 1, 1);
  else
    KGraphic::FillRect(x + 1, y + 1, x + 7, y + 9, 0.02f, 0.04f, 0.10f, 0.7f);
}

static bool Inside(int mx, int my, int x1, int y1, int x2, int y2) {
  return x1 <= mx && mx <= x2 && y1 <= my && my <= y2;
}

void OptionsPanelFrame(KGraphic *picture) {
  int mx = Input::MouseX();
  int my = Input::MouseY();
  bool held = Input::IsMouseDown();

  KGraphic::FillRect(100, 145, 390, 265, 0, 0, 0, 0.1f);
  DrawLabel(picture, kSoundRow);
  DrawLabel(picture, kMusicRow);
  DrawLabel(picture, kResetRow);

  // Square i lights for every level from i up, so square 0 is lit even at
  // silence. The hit zones are taller than the squares.
  for (int i = 0; i < 10; i++) {
    int x = 115 + 15 * i;
    DrawLevelSquare(x, 174, SoundLevel >= i);
    if (held && Inside(mx, my, x, 164, x + 8, 190)) {
      if (SoundLevel != i) soundBank.menuMove->Play();
      SoundLevel = i;
    }
    DrawLevelSquare(x, 216, MusicLevel >= i);
    if (held && Inside(mx, my, x, 206, x + 8, 232)) MusicLevel = i;
  }

  if (Inside(mx, my, 108, 237, 346, 258)) {
    DrawLabel(picture, kResetRowLit);
    if (held) {
      // The waves keep their old values.
      static const int32_t kResetScores[kHighScoreRows + 1] = {3000, 2000, 1000, 500, 250, 0};
      for (int i = 0; i <= kHighScoreRows; i++) profile.scores[i] = kResetScores[i];
    }
  }

  // The system cursor is hidden, so the panel draws its own.
  const SpriteRect &cursor = Sprite(kMenuCursor);
  picture->DrawRegionAlpha(cursor.x1, cursor.y1, cursor.x2, cursor.y2, static_cast<short>(mx - 6),
                           static_cast<short>(my - 6), false, false);

  SetGlobalVolumes(MusicLevel * 10, SoundLevel * 10);

  // The menu highlights Play again at the next message it handles.
  if (Input::IsKeyDown(kKeyEscape)) {
    RunState.menuSelection = 0;
    for (MenuItem &item : MenuItemTable) item.highlighted = 0;
  }
}
