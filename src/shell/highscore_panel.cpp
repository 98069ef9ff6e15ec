// The high-score panel: rank, dotted leader, six-digit score, dash and wave
// for each of the five rows, drawn straight over the menu; the newest entry
// blinks.
#include "shell/highscore_panel.h"

#include <cstdio>

#include "kit/graphics.h"
#include "shell/profile.h"

// Named apart from the HUD's DigitGlyph (hud.h): both live in one program.
struct MenuDigitGlyph {
  char character;
  float x1, x2;  // every glyph spans y 530..548 of the menu picture
};

static const MenuDigitGlyph kDigitGlyphTable[] = {
    {'0', 491, 506}, {'1', 506, 521}, {'2', 520, 535}, {'3', 535, 550},
    {'4', 550, 565}, {'5', 565, 580}, {'6', 580, 595}, {'7', 595, 610},
    {'8', 610, 625}, {'9', 625, 640}, {'.', 483, 488},
};

// Runs 0..70 and carries over from one showing of the panel to the next, so
// the blinking row may come up hidden.
static int32_t blinkCounter = 0;

// Characters without a glyph (a minus sign) are skipped and take no room.
static void DrawText(KGraphic *picture, const char *text, float x, short y) {
  for (const char *c = text; *c; c++) {
    for (const MenuDigitGlyph &glyph : kDigitGlyphTable) {
      if (glyph.character != *c) continue;
      picture->DrawRegionAlpha(glyph.x1, 530, glyph.x2, 548, static_cast<short>(x), y, false,
                               false);
      x += glyph.x2 - glyph.x1;
      break;
    }
  }
}

void HighScorePanelFrame(KGraphic *picture) {
  blinkCounter++;
  if (blinkCounter > 70) blinkCounter = 0;

  for (int r = 0; r < kHighScoreRows; r++) {
    if (r == lastInsertedRow && blinkCounter >= 35) continue;
    short y = static_cast<short>(150 + 15 * r);
    char text[16];
    std::snprintf(text, sizeof text, "%d", r + 1);
    DrawText(picture, text, 148, y);
    DrawText(picture, "................", 163, y);
    std::snprintf(text, sizeof text, "%06d", profile.scores[r]);
    DrawText(picture, text, 248, y);
    KGraphic::FillRect(338, 158 + 15 * r, 343, 160 + 15 * r, 1, 1, 1, 0.9f);
    std::snprintf(text, sizeof text, "%d", profile.waves[r]);
    DrawText(picture, text, 345, y);
  }
}
