// The options panel over the menu while Options is highlighted: volume
// squares and the score reset, worked with the mouse.
#pragma once

class KGraphic;

void OptionsPanelFrame(KGraphic *picture);
