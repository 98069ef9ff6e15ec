// Writing the generator's pictures: the game's TGA files and the contact
// sheet's PNG. Called by main.cpp and contact_sheet.cpp.
#pragma once

#include <cairo.h>
#include <string>

// Writes an ARGB32 cairo surface as a run-length encoded 32-bit TGA (type
// 10), top-left origin, with straight (not premultiplied) alpha: the dark
// grounds and empty atlas cells pack into few packets, so the pictures are
// small even where no server compresses them. False on failure.
bool WriteTga(const std::string &path, cairo_surface_t *surface);
