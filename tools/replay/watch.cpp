/*
 * Reads and decodes a replay into static storage, plays it between setup and teardown of the
 * window and sound, then reports. File errors return before any setup, so they have nothing to
 * undo. Once the game has run, ReplayWatchProblem alone decides the return value.
 */
#include "watch.h"

#include <cstdio>

#include "base/profile.h"
#include "base/sound_bank.h"
#include "game/replay_file.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/system.h"
#include "shell/entry.h"
#include "shell/replay_folder.h"
#include "shell/replay_watch.h"

namespace {

GameReplay replay;
uint8_t fileBytes[kReplayMaxBytes + 1];

}  // namespace

int WatchReplay(const char *path, bool inWindow, void (*beforeGame)()) {
  size_t size = 0;
  const char *error = ReplayFileRead(path, fileBytes, sizeof fileBytes, &size);
  // Decoding is skipped after a failed read, so the first error is the one reported below.
  if (!error) ReplayDecode(fileBytes, size, &replay, &error);
  if (error) {
    std::fprintf(stderr, "quilbara-replay: %s: %s\n", path, error);
    return 1;
  }

  Input::HideCursor();
  SystemTools::InitProgramFolder();
  gameWindow = new GameWindow();
  // The sound bank is not loaded yet, so failure here undoes only the cursor and the window.
  if (!gameWindow->Create(480, 480, 16, true, "Quilbara replay")) {
    Input::ShowCursor();
    delete gameWindow;
    gameWindow = nullptr;
    return 1;
  }
  SoundBankLoad();
  // The watcher's own sound levels; the profile is only read.
  if (inWindow) ProfileLoad();

  const ReplayWatchResult result = ReplayWatch(replay, inWindow, beforeGame);

  SoundBankFree();
  Input::ShowCursor();
  delete gameWindow;
  gameWindow = nullptr;

  std::printf("score %d wave %d frames %d\n", int(result.score), int(result.wave),
              int(result.frames));
  if (result.left) std::printf("left at frame %d of %d\n", int(result.frames), int(replay.frames));
  // Leaving early or a cut recording is only noted on stdout; neither line returns 1 itself.
  if (result.cut)
    std::printf("the recording was cut after frame %d: watched up to there\n", int(replay.frames));
  if (const char *problem = ReplayWatchProblem(result)) {
    std::fprintf(stderr, "quilbara-replay: %s: %s (recorded: score %d wave %d in %d frames)\n",
                 path, problem, int(replay.score), int(replay.wave), int(replay.frames));
    return 1;
  }
  return 0;
}
