// libFuzzer target: the profile loader on a file of arbitrary bytes, then
// what the program does with whatever it loaded: the high-score panel drawn
// from it, a finished game entered into it, and a save and load again.
//
// The first 56 bytes are the profile file; bytes 56..63, when present, are
// the finished game's score and wave (otherwise 0 and 1).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/game_state.h"
#include "base/profile.h"
#include "base/run_state.h"
#include "kit/graphics.h"
#include "kit/internal/draw_list.h"
#include "shell/highscore_panel.h"

namespace {

char filePath[256];

void Check(bool ok, const char *what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_profile: %s\n", what);
  std::abort();
}

int32_t Clamp(int32_t level) { return level < 0 ? 0 : level > 10 ? 10 : level; }

int32_t ReadInt(const uint8_t *bytes) {
  return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                 uint32_t(bytes[3]) << 24);
}

bool WriteFile(const uint8_t *data, size_t size) {
  FILE *file = std::fopen(filePath, "wb");
  if (!file) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

void Setup() {
  // A folder in memory where there is one: the save syncs its file.
  const char *folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::snprintf(filePath, sizeof filePath, "%s/quilbara-fuzz-%d.prf", folder, int(getpid()));
  // Pictures (and so the panel's draws) need the window.
  static GameWindow window;
  window.Create(480, 480, 16, true, "Quilbara");
  std::atexit([] { std::remove(filePath); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  if (!WriteFile(data, size)) return 0;

  ProfileLoadFrom(filePath);

  // The bytes the file had, the built-in record's for the rest.
  uint8_t expected[kProfileBytes], loaded[kProfileBytes];
  ProfileEncode(kBuiltInProfile, expected);
  std::memcpy(expected, data, size < size_t(kProfileBytes) ? size : size_t(kProfileBytes));
  ProfileEncode(profile, loaded);
  Check(std::memcmp(expected, loaded, kProfileBytes) == 0, "loaded record is not the file's bytes");
  Check(SoundLevel == Clamp(profile.soundLevel) && MusicLevel == Clamp(profile.musicLevel),
        "live levels outside 0..10");

  // The panel draws every row, whatever the numbers; the blinking row may be
  // any, or none.
  KGraphic picture;
  RunState.lastInsertedRow = size > 0 ? int32_t(data[size - 1] % 8) - 1 : -1;
  for (int frame = 0; frame < 2; frame++) {
    HighScorePanelFrame(&picture);
    drawList.count = 0;
  }

  // A finished game is entered, or the table stays as it was.
  GameState.score = size >= 60 ? ReadInt(data + 56) : 0;
  GameState.wave = size >= 64 ? ReadInt(data + 60) : 1;
  const Profile before = profile;
  const int32_t row = HighScoreInsert();
  if (row >= 0) {
    Check(row < kHighScoreRows && row == RunState.lastInsertedRow, "inserted row out of the table");
    Check(profile.scores[row] == GameState.score && profile.waves[row] == GameState.wave,
          "inserted row does not hold the game");
    for (int i = 0; i < row; i++)
      Check(profile.scores[i] == before.scores[i] && profile.waves[i] == before.waves[i],
            "a row above the entry moved");
    for (int i = row + 1; i <= kHighScoreRows; i++)
      Check(profile.scores[i] == before.scores[i - 1] && profile.waves[i] == before.waves[i - 1],
            "a row below the entry did not move down by one");
  } else {
    Check(std::memcmp(&before, &profile, sizeof profile) == 0, "a refused entry changed the table");
  }

  // What is saved loads back as it was, with the live levels in it.
  const Profile saved = profile;
  if (ProfileSaveTo(filePath)) {
    ProfileLoadFrom(filePath);
    Check(profile.soundLevel == Clamp(saved.soundLevel) &&
              profile.musicLevel == Clamp(saved.musicLevel),
          "saved levels are not the live ones");
    Check(std::memcmp(profile.scores, saved.scores, sizeof saved.scores) == 0 &&
              std::memcmp(profile.waves, saved.waves, sizeof saved.waves) == 0,
          "saved table does not load back");
  }
  return 0;
}
