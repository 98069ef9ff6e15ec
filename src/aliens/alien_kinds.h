// The alien kinds: one row a kind with everything the game knows of it, its
// sprite, its warp-in, its spin, its toughness and worth, and how it is set
// up at spawn and moves once arrived. The kind count is the table's length:
// a new kind is a new row here (with its sprite in the atlas and its
// painter in quilbara-assetgen). The spawn director fills an alien from its
// row, the behaviour step calls its motion, the alien pool takes its sprite.
#pragma once

#include <cstdint>

struct Alien;
struct StepStart;

struct AlienKind {
  int32_t sprite;       // AtlasId
  float arrivalOffset;  // taken off both x and y when the warp-in ends
  uint8_t spins;        // 1: turns by its spin; 0: points along its flight
  float spinSpeed;      // degrees a frame, the sense drawn at spawn
  float energy;         // hit points
  int32_t points;       // score for destroying it
  // What the kind does at spawn beyond the common set-up, after its looks
  // are taken; null for nothing more.
  void (*setUp)(Alien &alien);
  // One frame's move of an arrived alien, between its turn and its fire check.
  void (*motion)(Alien &alien, const StepStart &start);
};

// Indexed by Alien::kind.
extern const AlienKind kAlienKinds[];
extern const int kAlienKindCount;
