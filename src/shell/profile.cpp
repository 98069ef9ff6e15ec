// The profile file and the high-score table.
#include "shell/profile.h"

#include <cstddef>
#include <cstdio>

#include "base/run_state.h"
#include "game/game_state.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "shell/menu.h"

const Profile kBuiltInProfile = {
    10,
    10,
    {3000, 2000, 1000, 500, 250, 0},
    {5, 4, 3, 2, 1, 0},
};

Profile profile = kBuiltInProfile;
int32_t SoundLevel = 10;
int32_t MusicLevel = 10;

static char profilePath[SystemTools::kPathBytes];
// The last load found a profile it could not read: the player's scores may
// be in it, so the save must not replace it with what we have.
static bool profileUnreadable = false;

static int32_t ClampLevel(int32_t level) {
  if (level < 0) return 0;
  if (level > 10) return 10;
  return level;
}

// The record's fields in file order.
static void FieldsOf(const Profile &record, int32_t fields[14]) {
  fields[0] = record.soundLevel;
  fields[1] = record.musicLevel;
  for (int i = 0; i <= kHighScoreRows; i++) {
    fields[2 + i] = record.scores[i];
    fields[8 + i] = record.waves[i];
  }
}

void ProfileEncode(const Profile &record, uint8_t bytes[kProfileBytes]) {
  int32_t fields[14];
  FieldsOf(record, fields);
  for (int i = 0; i < 14; i++) {
    uint32_t value = static_cast<uint32_t>(fields[i]);
    for (int b = 0; b < 4; b++) bytes[4 * i + b] = static_cast<uint8_t>(value >> (8 * b));
  }
}

void ProfileDecode(const uint8_t bytes[kProfileBytes], Profile *record) {
  int32_t fields[14];
  for (int i = 0; i < 14; i++) {
    uint32_t value = 0;
    for (int b = 0; b < 4; b++) value |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
    fields[i] = static_cast<int32_t>(value);
  }
  record->soundLevel = fields[0];
  record->musicLevel = fields[1];
  for (int i = 0; i <= kHighScoreRows; i++) {
    record->scores[i] = fields[2 + i];
    record->waves[i] = fields[8 + i];
  }
}

const char *ProfilePath() {
  // A path too long for the system is never cut into another name: it
  // stays "", and the profile is then neither read nor written.
  char name[SystemTools::kPathBytes];
  const int length =
      std::snprintf(name, sizeof name, "%s\\quilbar.prf", SystemTools::DocumentsFolder());
  if (length < 0 || length >= static_cast<int>(sizeof name))
    profilePath[0] = '\0';
  else
    std::snprintf(profilePath, sizeof profilePath, "%s", SystemTools::MakeFilePath(name));
  return profilePath;
}

void ProfileLoadFrom(const char *path) {
  // A short file overwrites only the bytes it has, down to parts of a field;
  // the rest keeps its built-in value.
  uint8_t bytes[kProfileBytes];
  ProfileEncode(kBuiltInProfile, bytes);
  uint8_t file[kProfileBytes];
  size_t size = 0;
  const SystemTools::FileRead read = SystemTools::ReadFileStart(path, file, sizeof file, &size);
  for (size_t i = 0; i < size; i++) bytes[i] = file[i];
  profileUnreadable = read == SystemTools::FileRead::kUnreadable;
  ProfileDecode(bytes, &profile);

  SoundLevel = ClampLevel(profile.soundLevel);
  MusicLevel = ClampLevel(profile.musicLevel);
  SetGlobalVolumes(MusicLevel * 10, SoundLevel * 10);
}

bool ProfileSaveTo(const char *path) {
  profile.soundLevel = SoundLevel;
  profile.musicLevel = MusicLevel;
  if (profileUnreadable) return false;
  uint8_t bytes[kProfileBytes];
  ProfileEncode(profile, bytes);
  return SystemTools::SaveFileAtomically(path, bytes, sizeof bytes);
}

void ProfileLoad() { ProfileLoadFrom(ProfilePath()); }

// A profile that cannot be written is skipped without a word.
void ProfileSave() { ProfileSaveTo(ProfilePath()); }

bool HighScoreInsert() {
  int32_t score = GameState.score;
  int32_t wave = GameState.wave;
  if (score < profile.scores[kHighScoreRows]) return false;
  RunState.lastInsertedRow = -1;

  int row = 0;
  while (row < kHighScoreRows && profile.scores[row] >= score) row++;
  if (row == kHighScoreRows) return false;

  // Row 4 drops into the overflow slot.
  for (int i = kHighScoreRows; i > row; i--) {
    profile.scores[i] = profile.scores[i - 1];
    profile.waves[i] = profile.waves[i - 1];
  }
  profile.scores[row] = score;
  profile.waves[row] = wave;
  RunState.lastInsertedRow = row;
  SystemTools::SavedStateChanged();

  // The menu comes back with the high-score panel open and its item lit.
  RunState.menuSelection = 2;
  MenuHighlightSelection();
  return true;
}
