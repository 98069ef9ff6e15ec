// The desktop icon: the ship on its glow, as PNG files of the sizes the
// desktop's icon theme asks for. main.cpp calls it beside the pictures; the
// install puts the files under share/icons/hicolor.
#pragma once

#include <string>

// Writes DIR/quilbara-32.png, -48, -64, -128 and -256. False when one cannot be
// written.
bool WriteIcons(const std::string &dir);
