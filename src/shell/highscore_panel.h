// The high-score table over the menu while High scores is highlighted.
#pragma once

class KGraphic;

void HighScorePanelFrame(KGraphic *picture);
