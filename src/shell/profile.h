// The profile file (volume levels and the high-score table, 56 bytes of
// little-endian integers in the documents folder) and the high-score table.
#pragma once

#include <cstdint>

constexpr int kHighScoreRows = 5;  // rows shown; slot 5 is the overflow slot

struct Profile {
  int32_t soundLevel;  // 0..10
  int32_t musicLevel;  // 0..10
  int32_t scores[kHighScoreRows + 1];
  int32_t waves[kHighScoreRows + 1];
};

extern Profile profile;
extern int32_t SoundLevel;       // live levels, 0..10, set by the options panel
extern int32_t MusicLevel;
extern int32_t lastInsertedRow;  // row the latest insertion filled, -1 at start

void ProfileLoad();
void ProfileSave();
// Enters GameState's score and wave if they beat a row.
bool HighScoreInsert();
