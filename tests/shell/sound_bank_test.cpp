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

#include "kit/internal/decode_pcm.h"
#include "kit/internal/mixer.h"
#include "kit/sound.h"
#include "kit/system.h"
#include "shell/sound_bank.h"
#include "support/test_support.h"

namespace {

TEST(SoundBank, LoadsEveryClipWithItsVolumeAndFreesThemAll) {
  SystemTools::InitProgramFolder();
  SoundBankLoad();
  struct Member {
    SoundClip *clip;
    const char *file;
    int volume;
  };
  const Member members[] = {
      {soundBank.titleChime, "ching.ogg", 100},
      {soundBank.menuMove, "menuselect.ogg", 100},
      {soundBank.menuConfirm, "validated.ogg", 100},
      {soundBank.titleSlide, "scrollmenu.ogg", 100},
      {soundBank.gameWelcome, "welcomgame.ogg", 100},
      {soundBank.heroShot, "shothero.ogg", 30},
      {soundBank.alienArrival, "alienarrival.ogg", 100},
      {soundBank.alienShot, "shotennemy1.ogg", 100},
      {soundBank.alienExplosion, "alienexplo.ogg", 100},
      {soundBank.bonusAppear, "bonusappear.ogg", 100},
      {soundBank.bonusPickup, "gotbonus.wav", 100},
      {soundBank.smartBomb, "smartbomb.ogg", 100},
      {soundBank.shellHit, "hitshell.ogg", 100},
      {soundBank.backdropChange, "changebg.ogg", 40},
      {soundBank.heroHit, "herohit.ogg", 100},
      // A new clip's volume, kept for the menu music.
      {soundBank.music, "menu.ogg", 80},
  };
  for (const Member &m : members) {
    SCOPED_TRACE(m.file);
    ASSERT_NE(m.clip, nullptr);
    EXPECT_EQ(std::string(m.clip->name), m.file);
    EXPECT_EQ(m.clip->Volume(), m.volume);
    EXPECT_GE(m.clip->handle, 0) << "the file did not load";
    EXPECT_FALSE(m.clip->IsPlaying());
  }

  // The in-game music replaces the menu's and starts at once, at full volume.
  SoundClip *menuMusic = soundBank.music;
  MusicSwitch("data\\audio\\ingame.ogg");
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
