// Hero shots against shells and aliens, and the destruction of aliens they
// bring. Called from the alien pass.
#pragma once

struct HeroShot;

void HeroShotsHitAliens();
void HeroShotHitAliens(HeroShot &shot);
