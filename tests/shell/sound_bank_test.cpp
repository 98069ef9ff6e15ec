// The sound bank on the headless kit: every member loaded from its file with
// its volume, the music opened but silent, MusicSwitch, and the teardown.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/sound_bank.h"
#include "base/sound_list.h"
#include "kit/internal/decode_pcm.h"
#include "kit/internal/mixer.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "support/test_support.h"

namespace {

TEST(SoundBank, LoadsEveryClipWithItsVolumeAndFreesThemAll) {
  SystemTools::InitProgramFolder();
  SoundBankLoad();
  // Every member is some row's, loaded from its file with its volume.
  int rows = 0;
  for (const SoundFileInfo &row : kSoundFiles) {
    if (!row.member) continue;
    SCOPED_TRACE(row.file);
    rows++;
    SoundClip *clip = soundBank.*row.member;
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::string(clip->name), row.file);
    EXPECT_EQ(clip->Volume(), row.loadVolume);
    EXPECT_GE(clip->handle, 0) << "the file did not load";
    EXPECT_FALSE(clip->IsPlaying());
  }
  EXPECT_EQ(rows, int(sizeof soundBank / sizeof(SoundClip *)));
  // The table says what the bank's members are: a few written out.
  EXPECT_EQ(std::string(soundBank.heroShot->name), "shothero.ogg");
  EXPECT_EQ(soundBank.heroShot->Volume(), 30);
  EXPECT_EQ(std::string(soundBank.bonusPickup->name), "gotbonus.wav");
  EXPECT_EQ(std::string(soundBank.music->name), "menu.ogg");
  // A new clip's volume, kept for the menu music.
  EXPECT_EQ(soundBank.music->Volume(), 80);

  // The in-game music replaces the menu's and starts at once, at full volume.
  SoundClip *menuMusic = soundBank.music;
  MusicSwitch(SoundPath(kSoundGameMusic));
  ASSERT_NE(soundBank.music, nullptr);
  EXPECT_NE(soundBank.music, menuMusic);
  EXPECT_EQ(std::string(soundBank.music->name), "ingame.ogg");
  EXPECT_EQ(soundBank.music->Volume(), 100);
  EXPECT_TRUE(soundBank.music->IsPlaying());

  SoundBankFree();
  const SoundClip *const *all = &soundBank.titleChime;
  for (size_t i = 0; i < sizeof soundBank / sizeof(SoundClip *); i++) {
    EXPECT_EQ(all[i], nullptr) << "member " << i;
  }
}

// The same load from a program folder of 250 characters: this test program
// is copied there beside the sounds and runs the test above.
TEST(SoundBank, LoadsEveryClipFromALongProgramFolder) {
  const size_t length = 250;
  const std::string base = MakeTempFolder();
  std::string folder = base;
  while (folder.size() < length) {
    const size_t room = length - folder.size();
    const size_t part = room > 150 ? 100 : room;  // with its "/"
    folder += "/" + std::string(part - 1, 'p');
  }
  ASSERT_EQ(folder.size(), length);
  const std::filesystem::path program = std::filesystem::path(folder) / "test_shell";
  std::filesystem::create_directories(std::filesystem::path(folder) / "data");
  std::filesystem::copy_file("/proc/self/exe", program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  std::filesystem::copy(BuildPath("data/audio"), std::filesystem::path(folder) / "data" / "audio",
                        std::filesystem::copy_options::recursive);
  const std::string command =
      "'" + program.string() +
      "' --gtest_filter=SoundBank.LoadsEveryClipWithItsVolumeAndFreesThemAll"
      " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "some sounds did not load from " << folder;
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
}

// Wave 9's switch to a damaged in-game music file (whole headers, no audio
// after them): the switch returns at once and the new clip is silent, not a
// stream that seeks back to its start for ever in the middle of a game.
TEST(SoundBank, MusicSwitchToMusicWithoutSoundGoesOnSilently) {
  SystemTools::InitProgramFolder();
  SoundBankLoad();
  const std::string folder = MakeTempFolder();
  std::vector<uint8_t> whole;
  ASSERT_TRUE(ReadWholeFile(BuildPath("data/audio/ingame.ogg").c_str(), &whole));
  const std::string cut = folder + "/ingame.ogg";
  {
    FILE *file = std::fopen(cut.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fwrite(whole.data(), 1, 6000, file);
    std::fclose(file);
  }
  const std::string empty = folder + "/empty.ogg";
  ASSERT_EQ(std::system(("sox -q -n -r 44100 -c 2 '" + empty + "' trim 0 0").c_str()), 0);
  for (const std::string &path : {cut, empty}) {
    SCOPED_TRACE(path);
    MusicSwitch(path.c_str());  // absolute: used as it is
    ASSERT_NE(soundBank.music, nullptr);
    EXPECT_GE(soundBank.music->handle, 0) << "its headers are whole";
    std::vector<int16_t> out(200 * 2);
    for (int i = 0; i < 2000 && soundBank.music->IsPlaying(); ++i) {
      MixerRender(out.data(), 200);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(soundBank.music->IsPlaying());
  }
  SoundBankFree();
}

}  // namespace
