// Bonus shells: dropped by kills past a score threshold, turned to the next
// kind when shot, collected by flying into them.
#pragma once

#include <cstdint>

class KGraphic;
struct HeroShot;

// Rows of the shell table (bonus.cpp): sprite, popup mark, sound and what
// collecting the shell does. A shot turns a shell to the next kind.
enum BonusKind : int32_t { kBonusPower, kBonusSpeed, kBonusLife, kBonusSmartBomb };
extern const int kShellKindCount;

struct Bonus {
  uint8_t active;  // 1 while the shell lies on the field
  int32_t x, y;    // top-left of the shell sprite
  int32_t kind;    // BonusKind, 0..kShellKindCount - 1
  float pulse;     // halo phase, 0..6.28
  float flash;     // glow after being shot: 1, -0.1 a frame
};

constexpr int kBonusPoolSize = 50;
extern Bonus BonusPool[kBonusPoolSize];

void BonusSpawn(float x, float y);
// Turns every shell under the shot to its next kind and frees the shot.
void ShellHitTest(HeroShot &shot);
void BonusDraw(KGraphic *spritesPicture);
void BonusPickup();
