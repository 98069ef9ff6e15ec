// The kit's folders and clock.
#pragma once

#include <cstdint>

namespace SystemTools {
void InitProgramFolder();
// Resolves a game path ("data\menu.tga") against the program folder, with
// every "\" turned into "/" for this platform. The result lives in one shared
// 260-character buffer until the next call and is never longer than it.
const char *MakeFilePath(const char *path);
// The user's documents folder, created if missing; else the program folder
// followed by "\".
const char *DocumentsFolder();
uint32_t Milliseconds();
}  // namespace SystemTools
