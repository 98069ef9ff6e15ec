// Where the game's own files are when it is installed as Debian installs
// games: the program in PREFIX/games/, its data in
// PREFIX/share/games/quilbara/data/. Used by SystemTools::InitProgramFolder;
// the build tree and the other installs keep data/ beside the program and
// never reach it. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstddef>

// When `programFolder` (with its trailing "/") is a games/ folder with no
// data/ folder in it, and PREFIX/share/games/quilbara/data/ is a folder,
// writes "PREFIX/share/games/quilbara/" into `out` (of `outBytes`) and
// returns true. False, with `out` untouched, in every other case, a result
// too long for `out` included.
bool GamesLayoutFolder(const char *programFolder, char *out, size_t outBytes);
