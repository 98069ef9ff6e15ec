// The browser page's replays: the files kept beside the profile (the last
// game, the high-score rows, the one the player uploaded) read for the
// page's list and its downloads; a file the player uploads checked as
// strictly as quilbara-replay --watch reads one, and kept only once it
// passes; and a watch the page asks for, started by the menu when it stands
// still (never inside a game or the fade into one) and played in the page's
// canvas with the watcher's keys. A watch leaves the player's own state as
// it found it: the table, the run's values and the next game's start.
// web/main.cpp calls it from the page's buttons; the menu runs the watch.
#pragma once

#include <cstddef>
#include <cstdint>

struct GameReplay;
struct ReplayWatchResult;

// Which replay: a high-score row 0..4, or one of these.
constexpr int kReplayPageLast = -1;
constexpr int kReplayPageUploaded = -2;

// The page's bytes of a replay, both ways: kReplayMaxBytes of them.
uint8_t *ReplayPageBytes();

// The path of an entry's file; "" for a row outside the table.
const char *ReplayPagePath(int entry);
// The file's bytes into ReplayPageBytes(): how many, or -1 with the reason
// in *error.
int ReplayPageRead(int entry, const char **error);
// The file decoded, for the page's list; false when it does not read.
bool ReplayPageSummary(int entry, int32_t *score, int32_t *wave);

// The player's file, `size` bytes of it in ReplayPageBytes() (the page puts
// none there when `size` is above kReplayMaxBytes: refused unread). Null
// when it is a replay this game plays and was kept as the uploaded one, or
// the sentence that says why not.
const char *ReplayPageUpload(size_t size);
bool ReplayPageRemoveUpload();

// Asks for the entry's replay to be watched: null when it reads and waits
// for the menu, or the sentence that says why not (a game is running).
const char *ReplayPageWatchAsk(int entry);
// The menu, each frame: whether it stands still, so a watch may start. A
// watch asked for just before the menu went into a game is dropped (the
// page hears it), never kept for the game's end.
void ReplayPageMenuStill(bool still);
bool ReplayPageWatchWaiting();
bool ReplayPageWatching();
// The menu, standing still: the waiting replay watched to its end (or
// until the watcher leaves it), then everything put back.
void ReplayPageWatchRun();
// What the page hears: a watch started, dropped, and how it ended.
void ReplayPageOnWatch(void (*started)(), void (*dropped)(),
                       void (*ended)(const ReplayWatchResult &result, const GameReplay &replay));
