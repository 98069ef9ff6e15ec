// One game, from the welcome sound to the high-score check. The title menu
// calls GameRun when Play is confirmed.
#pragma once

#include <cstdint>

class GameWindow;
class KGraphic;

// Plays one game in the window; returns the high-score row the game's score
// entered, or -1 when it entered none (or the game was left early).
int32_t GameRun(GameWindow *window);
// The steps of a game frame between the backdrop and the start flash, in
// their drawing order: the aliens and what rides on their pass, the alien
// shots, the spawns, the ship, its shots, the pickups, the HUD and the score.
// GameRun calls it every frame; the frame benchmarks too.
void GamePlaySteps();
// Everything a new game starts from: GameState as kNewGameState has it (the
// velocities aside), the shots, the backdrop grid, the aliens, shells, popups
// and the engine trail. The particles and the run-long counters are left.
// GameRun calls it at set-up; the benchmarks and the tests start games with it.
void NewGameReset();
// Frees every alien, sets speedBonusValue back to 50, empties shells and popups.
void PlayfieldReset();
void BonusAndPopupReset();

// Loads the game's pictures into spritesPicture and the backdrop's, with the
// backdrops repeating and the sprites smoothed. GameRun's set-up calls it;
// the frame benchmarks too.
void GameLoadPictures();
// The game's sprites picture; null outside a game.
extern KGraphic *spritesPicture;
