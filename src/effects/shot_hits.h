// Hero shots against shells and aliens, and the destruction of aliens; also
// the smart bomb. Called from the alien pass and the shell pickup.
#pragma once

struct HeroShot;

void HeroShotsHitAliens();
void HeroShotHitAliens(HeroShot &shot);
void AliensDestroyAll();
