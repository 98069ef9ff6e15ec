// The replays kept beside the profile, in its folder's "replays": the last
// game always ("last.qbreplay"), and each game in the high-score table under
// its row's score and wave ("score-3000-wave-5.qbreplay"), so a row and its
// file are found from one another. The menu keeps a game's replay when the
// game has returned, after its score was checked; a row pushed out of the
// table takes its file with it. Saved as the profile is
// (SystemTools::SaveFileAtomically): whole or not at all, never through a
// link planted at a temporary name, keeping a file's mode.
#pragma once

#include <cstddef>
#include <cstdint>

struct GameReplay;

// "<documents>/replays" as a path of this platform; "" when too long.
const char *ReplayFolderPath();
// The file of the last game, or of a table row; "" when too long.
const char *ReplayLastPath();
const char *ReplayRowPath(int32_t score, int32_t wave);
// The replay the player last uploaded to the page, kept beside the others.
const char *ReplayUploadedPath();
// The file name alone, for the page's list and downloads.
void ReplayRowName(int32_t score, int32_t wave, char *out, size_t capacity);

// Whether "replays/NAME" (a name from the documents folder, '/' between its
// parts) is a file the game keeps now: the last game, the uploaded one, or
// a row of the table as it stands.
bool ReplayNameKept(const char *name);

// Reads the start of the file at `path`, up to `capacity` bytes, into `into`
// and its count into *size; null, or why it could not be read, in the words
// quilbara-replay --watch says it.
const char *ReplayFileRead(const char *path, uint8_t *into, size_t capacity, size_t *size);

// Writes the game's replay as the last game, and as its table row when it
// entered the table, and removes the file of the row it pushed out. False
// when a file that should have been written was not.
bool ReplaysKeep(const GameReplay &replay);
// The recording's finished game, if one waits (the menu, after GameRun).
void ReplaysKeepRecorded();
