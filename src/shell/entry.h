// The program's entry routine: opens the window, loads the sounds, runs the
// title menu for the program's life, then tears down in reverse order.
#pragma once

class GameWindow;

// The one window; null before it is made and after it is destroyed.
extern GameWindow *gameWindow;

// Returns 0 after a normal run, 1 when no window could be opened.
int GameEntry();
