// The high-score panel: rank, dotted leader, six-digit score, dash and wave
// for each of the five rows, drawn straight over the menu; the newest entry
// blinks.
#include "shell/highscore_panel.h"

#include <cstdio>

#include "base/run_state.h"
#include "game/atlas.h"
#include "kit/graphics.h"
#include "shell/profile.h"

// The menu font's glyph of c, -1 for none.
static int GlyphOf(char c) {
  if (c >= '0' && c <= '9') return kMenuDigit0 + (c - '0');
  if (c == '.') return kMenuDot;
  return -1;
}

// Characters without a glyph (a minus sign) are skipped and take no room.
static void DrawText(KGraphic *picture, const char *text, float x, short y) {
  for (const char *c = text; *c; c++) {
    const int id = GlyphOf(*c);
    if (id < 0) continue;
    const SpriteRect &glyph = Sprite(id);
    picture->DrawRegionAlpha(glyph.x1, glyph.y1, glyph.x2, glyph.y2, static_cast<short>(x), y,
                             false, false);
    x += RectWidth(glyph);
  }
}

void HighScorePanelFrame(KGraphic *picture) {
  RunState.highScoreBlink++;
  if (RunState.highScoreBlink > 70) RunState.highScoreBlink = 0;

  for (int r = 0; r < kHighScoreRows; r++) {
    if (r == RunState.lastInsertedRow && RunState.highScoreBlink >= 35) continue;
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
