// The options panel: sound and music levels as two rows of ten squares, and
// the score reset, all worked with the mouse; Escape goes back to Play.
#include "shell/options_panel.h"

#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/sound.h"
#include "shell/menu.h"
#include "shell/profile.h"
#include "shell/sound_bank.h"

// The labels are stored on end in the picture and turned to lie across the
// panel.
struct PanelLabel {
  float x1, y1, x2, y2;
  short x, y;
};

static const PanelLabel kSoundLabel = {512, 248, 533, 453, 200, 60};
static const PanelLabel kMusicLabel = {534, 248, 552, 460, 205, 100};
static const PanelLabel kResetLabel = {551, 248, 571, 492, 217, 125};
static const PanelLabel kResetLabelLit = {572, 248, 598, 492, 214, 125};

static void DrawLabel(KGraphic *picture, const PanelLabel &label) {
  picture->DrawRegionTransformed(label.x1, label.y1, label.x2, label.y2, label.x, label.y, 270, 1,
                                 1, false, false);
}

static bool Inside(int mx, int my, int x1, int y1, int x2, int y2) {
  return x1 <= mx && mx <= x2 && y1 <= my && my <= y2;
}

void OptionsPanelFrame(KGraphic *picture) {
  int mx = Input::MouseX();
  int my = Input::MouseY();
  bool held = Input::IsMouseDown();

  KGraphic::FillRect(100, 145, 390, 265, 0, 0, 0, 0.1f);
  DrawLabel(picture, kSoundLabel);
  DrawLabel(picture, kMusicLabel);
  DrawLabel(picture, kResetLabel);

  // Square i lights for every level from i up, so square 0 is lit even at
  // silence. The hit zones are taller than the squares.
  for (int i = 0; i < 10; i++) {
    int x = 115 + 15 * i;
    KGraphic::FillRect(x, 174, x + 8, 184, 1, 1, 1, SoundLevel >= i ? 1.0f : 0.5f);
    if (held && Inside(mx, my, x, 164, x + 8, 190)) {
      if (SoundLevel != i) soundBank.menuMove->Play();
      SoundLevel = i;
    }
    KGraphic::FillRect(x, 216, x + 8, 226, 1, 1, 1, MusicLevel >= i ? 1.0f : 0.5f);
    if (held && Inside(mx, my, x, 206, x + 8, 232)) MusicLevel = i;
  }

  if (Inside(mx, my, 108, 237, 346, 258)) {
    DrawLabel(picture, kResetLabelLit);
    if (held) {
      // The waves keep their old values.
      static const int32_t kResetScores[kHighScoreRows + 1] = {3000, 2000, 1000, 500, 250, 0};
      for (int i = 0; i <= kHighScoreRows; i++) profile.scores[i] = kResetScores[i];
    }
  }

  // The system cursor is hidden, so the panel draws its own.
  picture->DrawRegionAlpha(598, 599, 630, 636, static_cast<short>(mx - 6),
                           static_cast<short>(my - 6), false, false);

  SetGlobalVolumes(MusicLevel * 10, SoundLevel * 10);

  // The menu highlights Play again at the next message it handles.
  if (Input::IsKeyDown(kKeyEscape)) {
    MenuSelection = 0;
    for (MenuItem &item : MenuItemTable) item.highlighted = 0;
  }
}
