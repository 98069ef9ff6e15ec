// One game, from the welcome sound to the high-score check. The title menu
// calls GameRun when Play is confirmed.
#pragma once

class KGraphic;

void GameRun();
// Frees every alien, sets speedBonusValue back to 50, empties shells and popups.
void PlayfieldReset();
void BonusAndPopupReset();

// The game's pictures; null outside a game.
extern KGraphic *spritesPicture;
extern KGraphic *backdropPictures[2];
