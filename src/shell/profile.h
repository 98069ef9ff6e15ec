// The profile file (volume levels and the high-score table, 56 bytes of
// little-endian integers in the documents folder) and the high-score table.
// The title menu loads it on entry and saves it on exit; the game enters a
// finished game with HighScoreInsert; the panels read and change it.
#pragma once

#include <cstdint>

constexpr int kHighScoreRows = 5;  // rows shown; slot 5 is the overflow slot
constexpr int kProfileBytes = 56;  // fourteen 32-bit integers, no header

struct Profile {
  int32_t soundLevel;  // 0..10
  int32_t musicLevel;  // 0..10
  int32_t scores[kHighScoreRows + 1];
  int32_t waves[kHighScoreRows + 1];
};

extern Profile profile;
extern const Profile kBuiltInProfile;  // what a run without a file uses
extern int32_t SoundLevel;             // live levels, 0..10, set by the options panel
extern int32_t MusicLevel;

void ProfileLoad();
void ProfileSave();
// Enters GameState's score and wave if they beat a row.
bool HighScoreInsert();

// "quilbar.prf" in the documents folder, as a path of this platform; ""
// when that path is too long for the system.
const char *ProfilePath();

// The file's bytes, integers little-endian whatever the machine.
void ProfileEncode(const Profile &record, uint8_t bytes[kProfileBytes]);
void ProfileDecode(const uint8_t bytes[kProfileBytes], Profile *record);

// ProfileLoad and ProfileSave on a given file. The load starts from the
// built-in record, takes the bytes the file has (at most 56, from a regular
// file only; a FIFO or a device is no file) and sets the live levels and the
// kit's volumes. The save copies the live levels into the record and writes
// it with SystemTools::SaveFileAtomically, so an interrupted save never
// leaves a broken profile; false when it failed (the old file is then as it
// was). A profile that the load found but could not read, or that may not be
// written, is left as it is.
void ProfileLoadFrom(const char *path);
bool ProfileSaveTo(const char *path);
