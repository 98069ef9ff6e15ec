// The kit's folders, clock and the few file calls the game makes itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace SystemTools {
// The longest path the system takes, its terminating zero included.
constexpr int kPathBytes = 4096;

void InitProgramFolder();
// Resolves a game path ("data\menu.tga") against the program folder, with
// every "\" of the game's own names turned into "/" for this platform; a
// folder the system gave (the program folder, the documents folder) is kept
// as it is, backslashes and all. The result lives in one shared buffer of
// kPathBytes until the next call. A path that does not fit is never cut:
// the result is then "", which names no file.
const char *MakeFilePath(const char *path);
// The user's documents folder, created if missing; else the program folder
// followed by "\".
const char *DocumentsFolder();
uint32_t Milliseconds();

// The game's saved state (the profile) has just changed in a way the player
// would hate to lose: a high score entered, the options set. The desktop
// writes its files when the program ends and does nothing here; the
// browser's kit writes the profile to storage now, since a tab is often
// closed or killed without warning.
void SavedStateChanged();

// What ReadFileStart found at a path.
enum class FileRead {
  kMissing,     // no file
  kNotPlain,    // not a regular file (a folder, FIFO, device): never opened for reading
  kRead,        // a regular file, read
  kUnreadable,  // something is there that could not be opened or read
};
// Reads at most `capacity` bytes from the start of the regular file at
// `path` into `into` (*size gets how many), without ever blocking on it.
FileRead ReadFileStart(const char *path, void *into, size_t capacity, size_t *size);

// Writes `size` bytes as the whole new content of the file at `path`. A link
// is followed and its target saved. A file that exists and is not a regular
// file, or that this user may not write, is left as it is (false). The bytes
// go to a new temporary file beside it ("<name>.tmp" and six characters),
// flushed and synced, that then replaces it with the old file's mode, so a
// save cut short leaves the old file or the new one; what an earlier save
// cut short left at such a name (a plain file of this user's that no save
// holds) is removed first. A file of several names (hard links), and a
// writable file in a folder where no file can be made, are written in place.
// False when the save failed; no temporary file is left behind.
bool SaveFileAtomically(const char *path, const void *bytes, size_t size);

// Makes the folder (and its parents) if missing; true when a folder is there
// afterwards, a link to one included.
bool MakeFolder(const char *path);
// Removes the file at `path`: a regular file, or a link (never its target).
// A folder or any other kind of file is left. True when nothing is there
// afterwards.
bool RemoveFile(const char *path);
}  // namespace SystemTools
