// The game's entry in the browser: the shell's entry routine on the web kit,
// with the profile and the replays kept by the kit in local storage at the
// moments a tab needs (web.h), the menu's items for the page's touch
// controls, the page's replay list (shell/replay_page.h), and the score for
// the page's tests.
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "base/game_state.h"
#include "base/profile.h"
#include "base/run_state.h"
#include "game/replay_file.h"
#include "kit/web/web.h"
#include "shell/entry.h"
#include "shell/menu.h"
#include "shell/replay_folder.h"
#include "shell/replay_page.h"
#include "shell/replay_watch.h"

// For a tap at (x, y) of the 480 by 480 picture: the menu item under it
// (0..3) and the one lit now, as item * 4 + lit; -1 off the items. The page
// walks the highlight there with the menu's own keys.
extern "C" EMSCRIPTEN_KEEPALIVE int QuilbaraMenuTap(int x, int y) {
  for (int i = 0; i < 4; i++) {
    const MenuItem &item = MenuItemTable[i];
    const int width = item.label.x2 - item.label.x1, height = item.label.y2 - item.label.y1;
    if (x >= item.screenX && x < item.screenX + width && y >= item.screenY &&
        y < item.screenY + height)
      return i * 4 + RunState.menuSelection;
  }
  return -1;
}

// The score of the game in progress, or of the last one: what the page's
// tests watch for a kill and a table entry.
extern "C" EMSCRIPTEN_KEEPALIVE int QuilbaraScore() { return GameState.score; }

// Reads the profile back after the kit merged another tab's table into it:
// the row the last game entered may have moved (or dropped off), and it is
// the one that blinks.
static void ProfileReload() {
  const int row = RunState.lastInsertedRow;
  const bool entered = row >= 0 && row < kHighScoreRows;
  const int32_t score = entered ? profile.scores[row] : 0, wave = entered ? profile.waves[row] : 0;
  ProfileLoad();
  if (!entered) return;
  RunState.lastInsertedRow = -1;
  for (int i = 0; i < kHighScoreRows; i++) {
    if (profile.scores[i] == score && profile.waves[i] == wave) {
      RunState.lastInsertedRow = i;
      break;
    }
  }
}

// --- the page's replays ----------------------------------------------------

// The page puts an uploaded file's bytes here and reads a download's.
extern "C" EMSCRIPTEN_KEEPALIVE uint8_t *QuilbaraReplayBytes() { return ReplayPageBytes(); }
extern "C" EMSCRIPTEN_KEEPALIVE int QuilbaraReplayCapacity() { return int(kReplayMaxBytes); }

// The replays kept, one line each: the entry (-1 the last game, -2 the
// uploaded one, 0..4 a table row), score, wave and the file's name, tab
// apart; a table row's score and wave are the table's.
static char replayList[1024];
extern "C" EMSCRIPTEN_KEEPALIVE const char *QuilbaraReplayList() {
  int at = 0;
  const auto add = [&](int entry, int32_t score, int32_t wave, const char *name) {
    const int n = std::snprintf(replayList + at, sizeof replayList - size_t(at), "%d\t%d\t%d\t%s\n",
                                entry, int(score), int(wave), name);
    if (n > 0 && at + n < int(sizeof replayList)) at += n;
  };
  int32_t score = 0, wave = 0;
  replayList[0] = '\0';
  if (ReplayPageSummary(kReplayPageLast, &score, &wave))
    add(kReplayPageLast, score, wave, "last.qbreplay");
  // Two rows of one score and wave share their file: listed once, at the
  // first.
  char names[kHighScoreRows][64];
  for (int row = 0; row < kHighScoreRows; row++) {
    ReplayRowName(profile.scores[row], profile.waves[row], names[row], sizeof names[row]);
    bool listed = false;
    for (int before = 0; before < row; before++)
      listed = listed || std::strcmp(names[before], names[row]) == 0;
    if (listed || !ReplayPageSummary(row, &score, &wave)) continue;
    add(row, profile.scores[row], profile.waves[row], names[row]);
  }
  if (ReplayPageSummary(kReplayPageUploaded, &score, &wave))
    add(kReplayPageUploaded, score, wave, "uploaded.qbreplay");
  return replayList;
}

// Why the last read was refused.
static const char *readProblem = "";
extern "C" EMSCRIPTEN_KEEPALIVE const char *QuilbaraReplayProblem() { return readProblem; }

// The entry's file into QuilbaraReplayBytes(): its size, or -1.
extern "C" EMSCRIPTEN_KEEPALIVE int QuilbaraReplayRead(int entry) {
  const char *error = nullptr;
  const int size = ReplayPageRead(entry, &error);
  readProblem = error ? error : "";
  return size;
}

// Null when kept, else the sentence.
extern "C" EMSCRIPTEN_KEEPALIVE const char *QuilbaraReplayUpload(int size) {
  return ReplayPageUpload(size < 0 ? 0 : size_t(size));
}
extern "C" EMSCRIPTEN_KEEPALIVE int QuilbaraReplayRemoveUpload() {
  return ReplayPageRemoveUpload();
}

// Null when the watch waits for the menu, else the sentence.
extern "C" EMSCRIPTEN_KEEPALIVE const char *QuilbaraReplayWatch(int entry) {
  return ReplayPageWatchAsk(entry);
}
extern "C" EMSCRIPTEN_KEEPALIVE int QuilbaraReplayWatching() {
  return ReplayPageWatching() ? 2 : ReplayPageWatchWaiting() ? 1 : 0;
}

// clang-format off
EM_JS(void, WebPageReplayStarted, (), {
  if (typeof Module.onReplayStarted === "function") Module.onReplayStarted();
});
EM_JS(void, WebPageReplayDropped, (), {
  if (typeof Module.onReplayDropped === "function") Module.onReplayDropped();
});
EM_JS(void, WebPageReplayEnded, (int score, int wave, int recordedScore, int recordedWave,
                                 int left, int cut, const char *problem), {
  if (typeof Module.onReplayEnded === "function")
    Module.onReplayEnded({score: score, wave: wave, recordedScore: recordedScore,
                          recordedWave: recordedWave, left: !!left, cut: !!cut,
                          problem: problem ? UTF8ToString(problem) : null});
});
// clang-format on

// Another tab's table that arrived while a watch held the profile.
static bool reloadOwed = false;

static void ReplayEnded(const ReplayWatchResult &result, const GameReplay &replay) {
  if (reloadOwed) ProfileReload();
  reloadOwed = false;
  WebPageReplayEnded(result.score, result.wave, replay.score, replay.wave, result.left, result.cut,
                     ReplayWatchProblem(result));
}

// While a replay is watched, the table in memory holds the watched game's
// score: it is not the player's to save, nor a reason to drop a replay.
static void ProfileSaveUnlessWatching() {
  if (!ReplayPageWatching()) ProfileSave();
}
static void ProfileReloadUnlessWatching() {
  if (ReplayPageWatching())
    reloadOwed = true;
  else
    ProfileReload();
}
static bool ReplayFileWanted(const char *name) {
  return ReplayPageWatching() || ReplayNameKept(name);
}

int main() {
  WebKeepProfile("quilbar.prf", ProfileSaveUnlessWatching, ProfileReloadUnlessWatching);
  WebKeepFiles(ReplayFileWanted);
  ReplayPageOnWatch(WebPageReplayStarted, WebPageReplayDropped, ReplayEnded);
  return GameEntry();
}
