// One game, from the welcome sound to the high-score check. The title menu
// calls GameRun when Play is confirmed.
#pragma once

class KGraphic;

void GameRun();
// The steps of a game frame between the backdrop and the start flash, in
// their drawing order: the aliens and what rides on their pass, the alien
// shots, the spawns, the ship, its shots, the pickups, the HUD and the score.
// GameRun calls it every frame; the frame benchmarks too.
void GamePlaySteps();
// Frees every alien, sets speedBonusValue back to 50, empties shells and popups.
void PlayfieldReset();
void BonusAndPopupReset();

// The game's pictures; null outside a game.
extern KGraphic *spritesPicture;
extern KGraphic *backdropPictures[2];
