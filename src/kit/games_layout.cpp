// The game's own folder in Debian's games layout (kit/internal/games_layout.h).
#include "kit/internal/games_layout.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

static bool IsFolder(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool GamesLayoutFolder(const char *programFolder, char *out, size_t outBytes) {
  static const char kGames[] = "/games/";
  const size_t length = programFolder ? std::strlen(programFolder) : 0;
  const size_t gamesLength = sizeof kGames - 1;
  if (length < gamesLength || std::strcmp(programFolder + length - gamesLength, kGames) != 0)
    return false;
  const std::string folder(programFolder);
  // Data beside the program wins, as in the build tree.
  if (IsFolder(folder + "data")) return false;
  // PREFIX/ with its slash, PREFIX/games/ less "games/".
  const std::string shared = folder.substr(0, length - gamesLength + 1) + "share/games/quilbara/";
  if (shared.size() >= outBytes || !IsFolder(shared + "data")) return false;
  std::memcpy(out, shared.c_str(), shared.size() + 1);
  return true;
}
