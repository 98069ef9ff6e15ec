// Helpers shared by the test programs.
#pragma once

#include <string>

// Path of a file in the build folder (where data/ and the programs are).
std::string BuildPath(const std::string &relative);
// A new empty folder under the system's temporary folder.
std::string MakeTempFolder();
