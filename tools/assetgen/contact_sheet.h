// The contact sheet: every element of the menu and sprites pictures, enlarged
// two times on a dark ground with its name, for reviewing the art.
// Called by main.cpp for --contact-sheet.
#pragma once

#include <cairo.h>
#include <string>

// pictures is indexed by AtlasPicture. False when the PNG cannot be written.
bool WriteContactSheet(const std::string &path, cairo_surface_t *const *pictures);
