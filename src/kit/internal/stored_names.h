// Which names read back from the browser's local storage may become files of
// the documents folder. Storage is outside input: another page of the same
// address, an extension or a hand in the developer tools can set any key, and
// a key must never make the game write outside its folder or over a file
// through a path of its choosing. Platform-free, so it is tested natively;
// the web kit's storage (storage_web.cpp) asks it. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

// A plain name ("quilbar.prf") or one in a folder of the documents folder
// ("replays/last.qbreplay"): each part of letters, digits, '.', '_' and '-',
// not starting with a dot, at most 64 characters, and no temporary file of
// an interrupted save ("... .tmp"). Nothing else: no other separator, no
// "." or "..", no deeper folder, nothing empty.
bool StoredNameAllowed(const char *name);

// The part of `name` before its '/' is a folder: its length, 0 for a plain
// name.
int StoredNameFolderLength(const char *name);
