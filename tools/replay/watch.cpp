#include "watch.h"

#include <sys/stat.h>

#include <cstdio>
#include <initializer_list>

#include "game/game.h"
#include "game/game_state.h"
#include "game/recording.h"
#include "game/replay_file.h"
#include "kit/graphics.h"
#include "kit/input.h"
#include "kit/playback.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "shell/entry.h"
#include "shell/profile.h"
#include "shell/sound_bank.h"

namespace {

GameReplay replay;
uint8_t fileBytes[kReplayMaxBytes + 1];

ReplayInputReader reader;
uint32_t pointsFed;    // points handed to the game so far
bool ranPast;          // the game asked for a point after the last one
int framesFed;         // flips the game made
bool watcherLeft;      // Escape or the close box of the watcher

void Feed(PlaybackPoint point, PlaybackInput *game) {
  if (point == PlaybackPoint::kFlip) framesFed++;
  uint16_t bits = 0;
  if (ReplayInputNext(&reader, replay.points, &bits)) {
    pointsFed++;
    ReplayBitsToKeys(bits, game->keys, &game->quit);
    return;
  }
  // Past the recording: a cut one ends here; otherwise the game has gone
  // its own way, and it is closed rather than left running.
  ranPast = true;
  game->quit = true;
}

// Space pauses and goes on, Right steps one frame while paused, F runs
// four times as fast and back, Escape leaves.
bool paused, fast;
bool wasDown[kKeyCount];

bool Pressed(const bool *keys, int key) {
  const bool edge = keys[key] && !wasDown[key];
  return edge;
}

PlaybackPace Pace(const bool keys[kKeyCount]) {
  const bool space = Pressed(keys, kKeySpace), right = Pressed(keys, kKeyRight);
  const bool f = Pressed(keys, kKeyF), escape = Pressed(keys, kKeyEscape);
  for (int key : {kKeySpace, kKeyRight, kKeyF, kKeyEscape}) wasDown[key] = keys[key];
  if (escape) {
    watcherLeft = true;
    return PlaybackPace::kLeave;
  }
  if (space) paused = !paused;
  if (f) fast = !fast;
  if (paused) return right ? PlaybackPace::kNormal : PlaybackPace::kHold;
  return fast ? PlaybackPace::kFast : PlaybackPace::kNormal;
}

// Why the file at `path` could not be read, in words.
const char *ReadReplay(const char *path, size_t *size) {
  const SystemTools::FileRead read =
      SystemTools::ReadFileStart(path, fileBytes, sizeof fileBytes, size);
  if (read == SystemTools::FileRead::kUnreadable) return "the file cannot be read";
  if (read == SystemTools::FileRead::kMissing) {
    struct stat info;
    return stat(path, &info) == 0 ? "it is not a plain file (a folder or a device?)"
                                  : "there is no such file";
  }
  return nullptr;
}

}  // namespace

int WatchReplay(const char *path, bool inWindow, void (*beforeGame)()) {
  size_t size = 0;
  const char *error = ReadReplay(path, &size);
  if (!error) ReplayDecode(fileBytes, size, &replay, &error);
  if (error) {
    std::fprintf(stderr, "quilbara-replay: %s: %s\n", path, error);
    return 1;
  }

  Input::HideCursor();
  SystemTools::InitProgramFolder();
  gameWindow = new GameWindow();
  if (!gameWindow->Create(480, 480, 16, true, "Quilbara replay")) {
    Input::ShowCursor();
    delete gameWindow;
    gameWindow = nullptr;
    return 1;
  }
  SoundBankLoad();
  // The watcher's own sound levels; the profile is only read.
  if (inWindow) ProfileLoad();

  ReplayStartRestore(replay.start);
  if (soundBank.music && soundBank.music->Volume() != replay.start.musicVolume)
    soundBank.music->SetVolume(replay.start.musicVolume);
  // The menu's music went on into the game; the headless trace starts at the
  // game's first frame, where the game asks nothing of the music.
  if (inWindow && replay.start.musicPlaying && soundBank.music) soundBank.music->PlayStream(1);

  ReplayInputRewind(&reader, replay);
  Playback::SetFeed(Feed);
  if (inWindow) Playback::SetPacer(Pace);
  Playback::Start();
  if (beforeGame) beforeGame();
  GameRun();
  Playback::SetFeed(nullptr);
  Playback::SetPacer(nullptr);

  SoundBankFree();
  Input::ShowCursor();
  delete gameWindow;
  gameWindow = nullptr;

  const int frames = framesFed;
  std::printf("score %d wave %d frames %d\n", int(GameState.score), int(GameState.wave), frames);
  if (watcherLeft) {
    std::printf("left at frame %d of %d\n", frames, int(replay.frames));
    return 0;
  }
  if (replay.cut && ranPast) {
    std::printf("the recording was cut after frame %d: watched up to there\n", int(replay.frames));
    return 0;
  }
  if (ranPast || pointsFed != replay.points || frames != replay.frames ||
      GameState.score != replay.score || GameState.wave != replay.wave) {
    std::fprintf(stderr,
                 "quilbara-replay: %s: the game played differently from the recording "
                 "(recorded: score %d wave %d in %d frames)\n",
                 path, int(replay.score), int(replay.wave), int(replay.frames));
    return 1;
  }
  return 0;
}
