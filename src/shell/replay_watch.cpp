#include "shell/replay_watch.h"

#include <initializer_list>

#include "base/game_state.h"
#include "base/sound_bank.h"
#include "game/game.h"
#include "game/recording.h"
#include "game/replay_file.h"
#include "kit/input.h"
#include "kit/playback.h"
#include "kit/sound.h"
#include "shell/entry.h"

namespace {

const GameReplay *watched;
ReplayInputReader reader;
uint32_t pointsFed;  // points handed to the game so far
bool ranPast;        // the game asked for a point after the last one
int32_t framesFed;   // flips the game made

void Feed(PlaybackPoint point, PlaybackInput *game) {
  if (point == PlaybackPoint::kFlip) framesFed++;
  uint16_t bits = 0;
  if (ReplayInputNext(&reader, watched->points, &bits)) {
    pointsFed++;
    ReplayBitsToKeys(bits, game->keys, &game->quit);
    return;
  }
  // Past the recording: a cut one ends here; otherwise the game has gone
  // its own way, and it is closed rather than left running.
  ranPast = true;
  game->quit = true;
}

// The watcher's keys: Space pauses and goes on, Right steps one frame while
// paused, F runs four times as fast and back, Escape leaves.
bool paused, fast, left;
bool wasDown[kKeyCount];

PlaybackPace Pace(const bool keys[kKeyCount]) {
  bool pressed[kKeyCount] = {};
  for (int key : {kKeySpace, kKeyRight, kKeyF, kKeyEscape}) {
    pressed[key] = keys[key] && !wasDown[key];
    wasDown[key] = keys[key];
  }
  if (pressed[kKeyEscape]) {
    left = true;
    return PlaybackPace::kLeave;
  }
  if (pressed[kKeySpace]) paused = !paused;
  if (pressed[kKeyF]) fast = !fast;
  if (paused) return pressed[kKeyRight] ? PlaybackPace::kNormal : PlaybackPace::kHold;
  return fast ? PlaybackPace::kFast : PlaybackPace::kNormal;
}

}  // namespace

ReplayWatchResult ReplayWatch(const GameReplay &replay, bool withControls, void (*beforeGame)()) {
  watched = &replay;
  pointsFed = 0;
  ranPast = false;
  framesFed = 0;
  paused = fast = left = false;
  for (bool &down : wasDown) down = false;

  // Never a replay of the replay.
  const bool recording = RecordingEnabled();
  RecordingEnable(false);

  ReplayStartRestore(replay.start);
  if (soundBank.music && soundBank.music->Volume() != replay.start.musicVolume)
    soundBank.music->SetVolume(replay.start.musicVolume);
  // The menu's music went on into the game. (A headless trace starts at the
  // game's first frame, where the game asks nothing of the music.)
  if (withControls && replay.start.musicPlaying && soundBank.music) soundBank.music->PlayStream(1);

  ReplayInputRewind(&reader, replay);
  Playback::SetFeed(Feed);
  if (withControls) Playback::SetPacer(Pace);
  Playback::Start();
  if (beforeGame) beforeGame();
  GameRun(gameWindow);
  Playback::SetFeed(nullptr);
  Playback::SetPacer(nullptr);
  RecordingEnable(recording);

  ReplayWatchResult result;
  result.score = GameState.score;
  result.wave = GameState.wave;
  result.frames = framesFed;
  result.left = left;
  result.cut = replay.cut && ranPast;
  result.same = !ranPast && pointsFed == replay.points && framesFed == replay.frames &&
                GameState.score == replay.score && GameState.wave == replay.wave;
  return result;
}

const char *ReplayWatchProblem(const ReplayWatchResult &result) {
  if (result.same || result.left || result.cut) return nullptr;
  return "the game played differently from the recording";
}
