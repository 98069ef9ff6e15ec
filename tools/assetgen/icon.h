// The desktop icon: the ship on its glow, as PNG files of the sizes the
// desktop's icon theme asks for. main.cpp calls it beside the pictures; the
// install puts the files under share/icons/hicolor.
#pragma once

#include <string>

// Writes DIR/quilbara-32.png, -64, -128 and -256. False when one cannot be
// written.
bool WriteIcons(const std::string &dir);

// Writes the 64 by 64 icon as a TGA picture at path: the game sets it as its
// window's own icon, for window managers that do not look it up by the
// desktop entry. False when it cannot be written.
bool WriteWindowIcon(const std::string &path);
