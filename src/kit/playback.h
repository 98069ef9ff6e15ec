// Playing a recorded game back through the kit. While a feed is installed,
// the keys the game polls and the close box come from it instead of the
// player: the kit asks it at every input point (the end of each flip, each
// wait for a key release, which then waits for nothing) and once when
// playback starts. A backend that shows frames also asks the pacer once a
// flip, with the player's own keys, how the watching goes on. Only
// the watching of a replay installs these (quilbara-replay --watch, the
// page's watch button); the game never does.
#pragma once

#include "kit/input.h"

enum class PlaybackPoint {
  kStart,       // before the game's first frame
  kFlip,        // the end of a flip
  kKeyRelease,  // a wait for a key release
};

// What the game reads until the next input point.
struct PlaybackInput {
  bool keys[kKeyCount];
  bool quit;  // the close box: once set, it stays
};

typedef void (*PlaybackFeed)(PlaybackPoint point, PlaybackInput *game);

enum class PlaybackPace {
  kNormal,  // the game's own speed
  kFast,    // four frames in the time of one, a quarter of them shown
  kHold,    // the frame stays; the pacer is asked again a frame later
  kLeave,   // as if the window were closed
};

typedef PlaybackPace (*PlaybackPacer)(const bool playerKeys[kKeyCount]);

namespace Playback {
// nullptr removes it; the player's keys reach the game again.
void SetFeed(PlaybackFeed feed);
void SetPacer(PlaybackPacer pacer);
// Asks the feed for the keys of kStart.
void Start();
// After the watch, for a program that goes on (the page's menu): a close
// that the playback asked for is forgotten; one asked otherwise stays.
void ForgetClose();
}  // namespace Playback
