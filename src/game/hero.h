// The player's ship: keys, fire cadence, eight-way move, the smooth turn, the
// engine trail and the drawing. HeroUpdate runs once a game frame.
#pragma once

#include <cstdint>

class KGraphic;

struct TrailPuff {
  float x, y;  // top-left of the puff sprite; puffs never move
  float life;  // opacity; the puff is live while above 0
};

constexpr int kHeroTrailSize = 100;
extern TrailPuff HeroTrail[kHeroTrailSize];

enum TurnSense : uint8_t { kTurnNone, kTurnClockwise, kTurnCounterClockwise };
// Sense of the turn from one heading to another, [from][to].
extern const TurnSense HeadingTurnTable[8][8];

void HeroUpdate(KGraphic *spritesPicture);
void HeroTrailUpdate(KGraphic *spritesPicture);
void HeroTrailReset();
