#include "shell/replay_folder.h"

#include <cstdio>
#include <cstring>

#include "base/profile.h"
#include "game/recording.h"
#include "game/replay_file.h"
#include "kit/system.h"

static char folderPath[SystemTools::kPathBytes];
static char filePath[SystemTools::kPathBytes];
// The encoded file; static, so keeping a replay allocates nothing.
static uint8_t fileBytes[kReplayMaxBytes];

// A name in the documents folder, as ProfilePath makes the profile's: never
// cut into another name, "" instead.
static const char *DocumentsPath(char *into, const char *name) {
  char game[SystemTools::kPathBytes];
  const int length =
      std::snprintf(game, sizeof game, "%s\\%s", SystemTools::DocumentsFolder(), name);
  if (length < 0 || length >= static_cast<int>(sizeof game))
    into[0] = '\0';
  else
    std::snprintf(into, SystemTools::kPathBytes, "%s", SystemTools::MakeFilePath(game));
  return into;
}

const char *ReplayFolderPath() { return DocumentsPath(folderPath, "replays"); }

const char *ReplayLastPath() { return DocumentsPath(filePath, "replays\\last.qbreplay"); }

const char *ReplayUploadedPath() { return DocumentsPath(filePath, "replays\\uploaded.qbreplay"); }

const char *ReplayFileRead(const char *path, uint8_t *into, size_t capacity, size_t *size) {
  const SystemTools::FileRead read = SystemTools::ReadFileStart(path, into, capacity, size);
  switch (read) {
    case SystemTools::FileRead::kRead: return nullptr;
    case SystemTools::FileRead::kMissing: return "there is no such file";
    case SystemTools::FileRead::kNotPlain: return "it is not a plain file (a folder or a device?)";
    case SystemTools::FileRead::kUnreadable: break;
  }
  return "the file cannot be read";
}

void ReplayRowName(int32_t score, int32_t wave, char *out, size_t capacity) {
  std::snprintf(out, capacity, "score-%d-wave-%d.qbreplay", int(score), int(wave));
}

const char *ReplayRowPath(int32_t score, int32_t wave) {
  char name[64] = "replays\\";
  ReplayRowName(score, wave, name + 8, sizeof name - 8);
  return DocumentsPath(filePath, name);
}

static bool RowInTable(int32_t score, int32_t wave) {
  for (int row = 0; row < kHighScoreRows; row++) {
    if (profile.scores[row] == score && profile.waves[row] == wave) return true;
  }
  return false;
}

bool ReplayNameKept(const char *name) {
  if (std::strncmp(name, "replays/", 8) != 0) return false;
  const char *file = name + 8;
  if (std::strcmp(file, "last.qbreplay") == 0 || std::strcmp(file, "uploaded.qbreplay") == 0)
    return true;
  char rowName[64];
  for (int row = 0; row < kHighScoreRows; row++) {
    ReplayRowName(profile.scores[row], profile.waves[row], rowName, sizeof rowName);
    if (std::strcmp(file, rowName) == 0) return true;
  }
  return false;
}

bool ReplaysKeep(const GameReplay &replay) {
  const size_t size = ReplayEncode(replay, fileBytes, sizeof fileBytes);
  if (size == 0) return false;
  // No folder is made for files whose names would not fit the system.
  if (!ReplayLastPath()[0]) return false;
  const char *folder = ReplayFolderPath();
  if (!folder[0] || !SystemTools::MakeFolder(folder)) return false;
  bool kept = SystemTools::SaveFileAtomically(ReplayLastPath(), fileBytes, size);
  if (replay.tableRow >= 0) {
    kept = SystemTools::SaveFileAtomically(ReplayRowPath(replay.score, replay.wave), fileBytes,
                                           size) &&
           kept;
    // The row that dropped off the table went to the overflow slot; its
    // file goes, unless a row still in the table has the same name.
    const int32_t outScore = profile.scores[kHighScoreRows];
    const int32_t outWave = profile.waves[kHighScoreRows];
    if (!RowInTable(outScore, outWave)) SystemTools::RemoveFile(ReplayRowPath(outScore, outWave));
  }
  return kept;
}

void ReplaysKeepRecorded() {
  if (!RecordingWaiting()) return;
  RecordingTaken();
  ReplaysKeep(recordedGame);
  // In the browser, into storage now: a tab may be closed at any moment.
  SystemTools::SavedStateChanged();
}
