// The title menu: the program's home screen and the loop between games.
#pragma once

#include <cstdint>

#include "game/atlas.h"

class KGraphic;
struct KitEvent;

struct MenuItem {
  SpriteRect label;  // in the menu picture
  int32_t screenX, screenY;
  int32_t highlighted;  // drawn from 117 pixels lower when set
};

extern MenuItem MenuItemTable[4];
extern KGraphic *menuPicture;

// Lights the item of RunState.menuSelection (0..3) and no other. The event callback
// does it for every message; whoever else moves the selection does it too,
// so the menu never shows one item lit while its keys act on another.
void MenuHighlightSelection();

// Two steps of a menu frame, shared with the menu benchmark: the background,
// the ripple and the title strips at slide (0 off screen .. 1 in place), and
// the four items, each lit or not.
void MenuDrawTitle(float slide);
void MenuDrawItems();

void MenuLoop();
bool MenuEventCallback(const KitEvent &event);
void TitleRippleInit();
void TitleRippleDraw(KGraphic *picture);
