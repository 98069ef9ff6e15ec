// The game's records as a fresh process has them, for the in-process tests
// and the soak bot that run many games, or many tests, in one process.
#pragma once

// Every pool emptied byte for byte, GameState and the game loop's sequences
// all zero, the run record as the program starts it (RunReset) and the
// built-in profile. Random() and the
// headless kit are left to the caller.
void ResetProgramState();
