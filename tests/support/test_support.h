// Helpers shared by the test programs.
#pragma once

#include <string>

// Path of a file in the build folder (where data/ and the programs are).
std::string BuildPath(const std::string &relative);
// A new empty folder under the system's temporary folder.
std::string MakeTempFolder();

// A home folder of the test's own for as long as it lives: HOME names a new
// empty folder (XDG_CONFIG_HOME unset, so the documents folder is
// HOME/Documents); HOME is set back and the folder removed afterwards.
struct TempHome {
  TempHome();
  ~TempHome();
  TempHome(const TempHome &) = delete;
  TempHome &operator=(const TempHome &) = delete;
  std::string path, oldHome;
};
