#include "shell/replay_page.h"

#include "base/profile.h"
#include "base/run_state.h"
#include "game/recording.h"
#include "game/replay_file.h"
#include "kit/playback.h"
#include "kit/system.h"
#include "shell/replay_folder.h"
#include "shell/replay_watch.h"

namespace {

// One more byte than a replay may have, so a longer file reads as too long.
uint8_t pageBytes[kReplayMaxBytes + 1];
GameReplay checked;  // a file read for the list or an upload
GameReplay watched;  // the replay waiting for the menu, or being watched
bool waiting, watching;
bool menuStill;  // the menu stood still at its last frame
void (*startedHook)();
void (*droppedHook)();
void (*endedHook)(const ReplayWatchResult &, const GameReplay &);

// Put back after a watch: what the menu and the next game read.
Profile tableBefore;
RunStateRecord runBefore;
ReplayStart startBefore;

// The entry's file decoded into *replay; null, or why not.
const char *ReadEntry(int entry, GameReplay *replay) {
  const char *error = nullptr;
  const int size = ReplayPageRead(entry, &error);
  if (size >= 0) ReplayDecode(pageBytes, size_t(size), replay, &error);
  return error;
}

}  // namespace

uint8_t *ReplayPageBytes() { return pageBytes; }

const char *ReplayPagePath(int entry) {
  if (entry == kReplayPageLast) return ReplayLastPath();
  if (entry == kReplayPageUploaded) return ReplayUploadedPath();
  if (entry < 0 || entry >= kHighScoreRows) return "";
  return ReplayRowPath(profile.scores[entry], profile.waves[entry]);
}

int ReplayPageRead(int entry, const char **error) {
  const char *path = ReplayPagePath(entry);
  size_t size = 0;
  *error =
      path[0] ? ReplayFileRead(path, pageBytes, sizeof pageBytes, &size) : "there is no such file";
  if (!*error && size > kReplayMaxBytes) ReplayDecode(pageBytes, size, &checked, error);
  return *error ? -1 : int(size);
}

bool ReplayPageSummary(int entry, int32_t *score, int32_t *wave) {
  if (ReadEntry(entry, &checked)) return false;
  *score = checked.score;
  *wave = checked.wave;
  return true;
}

const char *ReplayPageUpload(size_t size) {
  // The size is checked first: above the largest replay, no byte is read.
  const char *error = nullptr;
  if (!ReplayDecode(pageBytes, size, &checked, &error)) return error;
  const char *folder = ReplayFolderPath();
  if (!folder[0] || !SystemTools::MakeFolder(folder) ||
      !SystemTools::SaveFileAtomically(ReplayUploadedPath(), pageBytes, size))
    return "the replay could not be kept (the browser's files refused it)";
  SystemTools::SavedStateChanged();
  return nullptr;
}

bool ReplayPageRemoveUpload() {
  const bool removed = SystemTools::RemoveFile(ReplayUploadedPath());
  SystemTools::SavedStateChanged();
  return removed;
}

const char *ReplayPageWatchAsk(int entry) {
  if (watching) return "a replay is playing: leave it with Escape first";
  if (!menuStill)
    return "a replay can only be watched from the title menu: finish or leave the game first";
  const char *error = ReadEntry(entry, &watched);
  waiting = !error;
  return error;
}

bool ReplayPageWatchWaiting() { return waiting; }
bool ReplayPageWatching() { return watching; }

void ReplayPageMenuStill(bool still) {
  menuStill = still;
  if (still || !waiting) return;
  waiting = false;
  if (droppedHook) droppedHook();
}

void ReplayPageOnWatch(void (*started)(), void (*dropped)(),
                       void (*ended)(const ReplayWatchResult &, const GameReplay &)) {
  startedHook = started;
  droppedHook = dropped;
  endedHook = ended;
}

void ReplayPageWatchRun() {
  if (!waiting) return;
  waiting = false;
  menuStill = false;
  watching = true;
  // The watched game enters its score in the table as the game did and
  // changes the run's values: none of it is the player's.
  tableBefore = profile;
  runBefore = RunState;
  ReplayStartCapture(&startBefore);
  if (startedHook) startedHook();

  const ReplayWatchResult result = ReplayWatch(watched, true);
  // The watcher's Escape, or the recording's end, closed the game, not the
  // page's program.
  Playback::ForgetClose();

  profile = tableBefore;
  RunState = runBefore;
  ReplayStartRestore(startBefore);
  watching = false;
  if (endedHook) endedHook(result, watched);
}
