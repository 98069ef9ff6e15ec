// Watching a replay file: read strictly, the program set up as the entry
// routine sets it up, the state the game started from put back, the
// recorded keys fed to the game at each input point, and the game run to
// its end. quilbara-replay --watch runs it on the headless kit (with a
// trace), quilbara-watch in a real window with sound.
#pragma once

// Prints the final score and wave and returns 0 when the game ended as
// recorded (or the watcher left it); a message on stderr and 1 when the file
// is refused or the game played differently.
// `beforeGame`, when given, runs just before the game's first frame.
int WatchReplay(const char *path, bool inWindow, void (*beforeGame)() = nullptr);
