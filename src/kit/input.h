// The kit's keyboard and mouse, polled by the game.
#pragma once

// Kit key indices: the game names keys by these numbers.
enum KitKey {
  kKeyLeft = 0,
  kKeyUp = 1,
  kKeyDown = 2,
  kKeyRight = 3,
  kKeySpace = 4,
  kKeyEnter = 7,
  kKeyLCtrl = 9,
  kKeyEscape = 24,
  kKeyF = 30,  // the game never reads it; a watched replay's fast-forward
  kKeyP = 40,
  kKeyU = 45,
  kKeyZ = 50,
  kKeyNone = 93,
  kKeyCount = 94,
};

namespace Input {
bool IsKeyDown(int key);
// Returns once the key is up. Pumps the platform's events meanwhile and also
// returns when the window is closed or loses focus, so it never hangs.
void WaitKeyRelease(int key);
int MouseX();  // window pixels of the 480 by 480 picture
int MouseY();
bool IsMouseDown();  // left button held
void HideCursor();
void ShowCursor();

// Called at every point where the keys the game polls may change: the end of
// each flip (its messages and any wait for focus done) and the end of each
// wait for a key release; between two points they stay as they are. Told
// whether the point ends a flip and whether the window has been asked to close. The game's
// recording listens here and changes nothing; nullptr removes it.
void SetInputObserver(void (*observer)(bool afterFlip, bool quitRequested));
}  // namespace Input
