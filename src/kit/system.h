// The kit's folders and clock.
#pragma once

#include <cstddef>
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

// Writes `size` bytes as the whole new content of the file at `path` so that
// a save cut short at any point leaves the old file or the new one, never a
// mix: a temporary file beside it (the path followed by ".tmp"), flushed and
// synced, then renamed over it and the folder synced. False when any step
// failed; the old file is then as it was and the temporary file gone.
bool SaveFileAtomically(const char *path, const void *bytes, size_t size);
}  // namespace SystemTools
