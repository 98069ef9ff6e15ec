// The game's records as a fresh process has them, for the in-process tests
// and the soak bot that run many games, or many tests, in one process.
#pragma once

// Every pool emptied byte for byte, GameState all zero, and the run-long
// values (fire cooldown, extra-life points, menu selection, last inserted
// score row, the profile) as the program starts them. Random() and the
// headless kit are left to the caller.
void ResetProgramState();
