// SoundClip on the headless kit: voices, volumes, the global percentages,
// failed loads and music streams, heard through MixerRender.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "kit/internal/decode_ogg.h"
#include "kit/internal/mixer.h"
#include "kit/sound.h"
#include "kit/sound_fixtures.h"
#include "support/test_support.h"

namespace {

class SoundClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = MakeTempFolder();
    SetGlobalVolumes(100, 100);
  }
  void TearDown() override { SetGlobalVolumes(100, 100); }
  std::string folder;
};

// Every frame of [from, to) of a render holds `level` on both sides.
::testing::AssertionResult LevelIs(const std::vector<int16_t> &out, int from, int to, int level) {
  for (int i = from; i < to; ++i)
    if (out[2 * i] != level || out[2 * i + 1] != level)
      return ::testing::AssertionFailure() << "frame " << i << " is " << out[2 * i] << "/"
                                           << out[2 * i + 1] << ", want " << level;
  return ::testing::AssertionSuccess();
}

TEST_F(SoundClipTest, ThreeVoicesOverlapAndAFourthPlayRestartsTheOldest) {
  const std::string path = WriteLevelWav(folder, "shot.wav", 3000, 1000);
  SoundClip clip;
  ASSERT_TRUE(clip.LoadSample(path.c_str(), 100, 0, 3));

  clip.Play();  // voice 1 at frame 0
  EXPECT_TRUE(LevelIs(Render(1000), 0, 1000, 1000));
  clip.Play();  // voice 2 at 1000
  EXPECT_TRUE(LevelIs(Render(1000), 0, 1000, 2000));
  clip.Play();  // voice 3 at 2000
  EXPECT_TRUE(LevelIs(Render(500), 0, 500, 3000));
  clip.Play();  // at 2500 voice 1, which would end at 3000, starts over

  // Voice 2 ends at 4000, voice 3 at 5000, the restarted voice 1 at 5500.
  const std::vector<int16_t> out = Render(3500);
  EXPECT_TRUE(LevelIs(out, 0, 1500, 3000));
  EXPECT_TRUE(LevelIs(out, 1500, 2500, 2000));
  EXPECT_TRUE(LevelIs(out, 2500, 3000, 1000));
  EXPECT_TRUE(LevelIs(out, 3000, 3500, 0));
  EXPECT_FALSE(clip.IsPlaying());
}

TEST_F(SoundClipTest, OneVoicePlayedAgainRestartsFromTheStart) {
  const std::string path = WriteLevelWav(folder, "move.wav", 3000, 1000);
  SoundClip clip;
  ASSERT_TRUE(clip.LoadSample(path.c_str(), 100, 0, 1));
  clip.Play();
  Render(1000);
  clip.Play();
  EXPECT_TRUE(LevelIs(Render(2990), 0, 2990, 1000)) << "one voice, never two";
  EXPECT_TRUE(clip.IsPlaying()) << "the restart lasts the whole sound again";
  const std::vector<int16_t> out = Render(100);
  EXPECT_TRUE(LevelIs(out, 0, 10, 1000));
  EXPECT_TRUE(LevelIs(out, 10, 100, 0));
  EXPECT_FALSE(clip.IsPlaying());
}

TEST_F(SoundClipTest, VoiceCountIsClampedToOneToNine) {
  const std::string path = WriteLevelWav(folder, "v.wav", 2000, 1000);
  struct Case {
    int voices;
    int heard;  // voices sounding after ten quick plays
  } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {4, 4}, {9, 9}, {20, 9}};
  for (const Case &c : cases) {
    SoundClip clip;
    ASSERT_TRUE(clip.LoadSample(path.c_str(), 100, 0, c.voices));
    for (int i = 0; i < 10; ++i) clip.Play();
    EXPECT_TRUE(LevelIs(Render(10), 0, 10, 1000 * c.heard)) << "voices " << c.voices;
  }
}

TEST_F(SoundClipTest, VolumesAreClampedAndTakenAtPlay) {
  const std::string path = WriteLevelWav(folder, "level.wav", 500, 10000);
  struct Case {
    int set;
    int stored;
  } cases[] = {{150, 100}, {100, 100}, {55, 55}, {0, 0}, {-20, 0}};
  for (const Case &c : cases) {
    SoundClip clip;
    ASSERT_TRUE(clip.LoadSample(path.c_str(), 100, 0, 1));
    clip.SetVolume(c.set);
    EXPECT_EQ(clip.Volume(), c.stored) << "SetVolume(" << c.set << ")";
    clip.Play();
    const std::vector<int16_t> out = Render(10);
    EXPECT_NEAR(out[0], 100 * c.stored, 1) << "SetVolume(" << c.set << ")";
  }

  SoundClip loud;
  loud.LoadSample(path.c_str(), 250, 0, 1);
  EXPECT_EQ(loud.Volume(), 100);
  SoundClip quiet;
  quiet.LoadSample(path.c_str(), -5, 0, 1);
  EXPECT_EQ(quiet.Volume(), 0);
  SoundClip fresh;
  EXPECT_EQ(fresh.Volume(), 80);
}

TEST_F(SoundClipTest, SampleTakesANewPercentageAtItsNextPlayAndANewVolumeAtOnce) {
  const std::string path = WriteLevelWav(folder, "level.wav", 2000, 10000);
  SoundClip clip;
  ASSERT_TRUE(clip.LoadSample(path.c_str(), 100, 0, 1));
  clip.Play();
  EXPECT_TRUE(LevelIs(Render(100), 0, 100, 10000));

  SetGlobalVolumes(-1, 50);
  EXPECT_TRUE(LevelIs(Render(100), 0, 100, 10000)) << "the sounding voice keeps its level";
  clip.Play();
  EXPECT_TRUE(LevelIs(Render(100), 0, 100, 5000));

  SetGlobalVolumes(-1, -1);  // leaves both as they are
  SetGlobalVolumes(20, -1);  // the music percentage does not touch samples
  clip.Play();
  EXPECT_TRUE(LevelIs(Render(100), 0, 100, 5000));

  // A new clip volume is heard at once, with the percentage of the voice's
  // Play; a new percentage still waits for the next Play.
  clip.SetVolume(50);
  EXPECT_TRUE(LevelIs(Render(100), 0, 100, 2500)) << "the sounding voice takes the new volume";
  SetGlobalVolumes(-1, 100);
  clip.SetVolume(50);
  EXPECT_TRUE(LevelIs(Render(100), 0, 100, 2500)) << "and keeps the percentage it started with";
  clip.Play();
  EXPECT_TRUE(LevelIs(Render(100), 0, 100, 5000));
}

TEST_F(SoundClipTest, LoopingSampleSoundsUntilStopped) {
  const std::string path = WriteLevelWav(folder, "hum.wav", 700, 3000);
  SoundClip clip;
  ASSERT_TRUE(clip.LoadSample(path.c_str(), 100, 1, 2));
  clip.Play();
  clip.Play();
  EXPECT_TRUE(LevelIs(Render(5000), 0, 5000, 6000));
  EXPECT_TRUE(clip.IsPlaying());
  clip.Stop();
  EXPECT_FALSE(clip.IsPlaying());
  EXPECT_TRUE(LevelIs(Render(100), 0, 100, 0));
}

TEST_F(SoundClipTest, SampleAtAnotherRateKeepsItsLengthAndChannels) {
  // 8-bit stereo at 22050 Hz: left high, right low, 1000 frames = 2000 at 44100.
  std::vector<int16_t> samples;
  for (int i = 0; i < 1000; ++i) {
    samples.push_back(64 * 256);
    samples.push_back(-32 * 256);
  }
  const std::string path = folder + "/pickup.wav";
  WriteBytes(path, MakeWav(22050, 2, 8, samples));
  SoundClip clip;
  ASSERT_TRUE(clip.LoadSample(path.c_str(), 100, 0, 1));
  clip.Play();
  const std::vector<int16_t> out = Render(1990);
  EXPECT_EQ(out[0], 64 * 256);
  EXPECT_EQ(out[1], -32 * 256);
  EXPECT_EQ(out[2 * 1989], 64 * 256);
  EXPECT_TRUE(clip.IsPlaying());
  Render(20);
  EXPECT_FALSE(clip.IsPlaying());
}

TEST_F(SoundClipTest, FailedLoadLeavesASilentClip) {
  const std::string ogg = WriteOgg(folder, "real.ogg", 1, "synth 0.1 sine 440");
  ASSERT_FALSE(ogg.empty());
  std::vector<uint8_t> oggBytes;
  ASSERT_TRUE(ReadWholeFile(ogg.c_str(), &oggBytes));
  const std::vector<uint8_t> wavBytes = MakeWav(44100, 1, 16, std::vector<int16_t>(500, 1000));
  std::vector<uint8_t> cutWav(wavBytes.begin(), wavBytes.begin() + 100);

  WriteBytes(folder + "/text.wav", {'h', 'e', 'l', 'l', 'o'});
  WriteBytes(folder + "/cut.wav", cutWav);
  WriteBytes(folder + "/text.ogg", {'h', 'e', 'l', 'l', 'o'});
  WriteBytes(folder + "/ogg-inside.wav", oggBytes);  // not ".ogg": read as WAV
  WriteBytes(folder + "/wav.ogg.bak", wavBytes);     // ".ogg" anywhere: read as Ogg
  const char *names[] = {"missing.wav", "missing.ogg",    "text.wav",   "cut.wav",
                         "text.ogg",    "ogg-inside.wav", "wav.ogg.bak"};
  for (const char *name : names) {
    const std::string path = folder + "/" + name;
    SoundClip clip;
    EXPECT_FALSE(clip.LoadSample(path.c_str(), 100, 0, 3)) << name;
    clip.Play();
    EXPECT_FALSE(clip.IsPlaying()) << name;
    EXPECT_TRUE(LevelIs(Render(50), 0, 50, 0)) << name;
    clip.Stop();
    clip.SetVolume(10);
    clip.PlayStream(1);
    EXPECT_FALSE(clip.IsPlaying()) << name;
  }

  WriteBytes(folder + "/tone.ogg.wav", oggBytes);  // Ogg data behind an ".ogg" in the name
  SoundClip clip;
  EXPECT_TRUE(clip.LoadSample((folder + "/tone.ogg.wav").c_str(), 100, 0, 1));
}

TEST_F(SoundClipTest, ReloadingAndDestroyingWhilePlayingFreesTheClip) {
  const std::string path = WriteLevelWav(folder, "boom.wav", 5000, 1000);
  // Far more clips than the mixer's table: each one gives its slot back.
  for (int i = 0; i < 3 * kMixerClipCount; ++i) {
    auto clip = std::make_unique<SoundClip>();
    ASSERT_TRUE(clip->LoadSample(path.c_str(), 100, 0, 3)) << "clip " << i;
    ASSERT_TRUE(clip->LoadSample(path.c_str(), 100, 0, 3)) << "reload of clip " << i;
    clip->Play();
    Render(10);
  }
  EXPECT_TRUE(LevelIs(Render(100), 0, 100, 0)) << "a destroyed clip stops sounding";
}

// --- music streams -----------------------------------------------------------

class MusicStreamTest : public SoundClipTest {
 protected:
  void SetUp() override {
    SoundClipTest::SetUp();
    // 8820 frames: exactly 98 periods of 490 Hz, so the loop join is smooth.
    path = WriteOgg(folder, "loop.ogg", 1, "synth 0.2 sine 490 vol 0.5");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(OggLoadFile(path.c_str(), &reference));
    ASSERT_EQ(reference.Frames(), 8820);
  }
  // Renders `frames` from the stream in pieces no longer than the worker has
  // decoded, as a real device would find them.
  std::vector<int16_t> RenderStream(SoundClip &clip, int frames) {
    std::vector<int16_t> out;
    while (frames > 0) {
      const int piece = frames < 2000 ? frames : 2000;
      EXPECT_TRUE(WaitBuffered(clip, piece));
      const std::vector<int16_t> part = Render(piece);
      out.insert(out.end(), part.begin(), part.end());
      frames -= piece;
    }
    return out;
  }
  std::string path;
  PcmSound reference;
};

TEST_F(MusicStreamTest, LoopingStreamJoinsItsEndToItsStart) {
  SoundClip music;
  ASSERT_TRUE(music.LoadStream(path.c_str()));
  EXPECT_FALSE(music.IsPlaying()) << "opened, not started";
  music.SetVolume(100);
  music.PlayStream(1);

  // Long enough for the worker to fill its ring, nap and come back to the
  // join many times.
  const int frames = 20 * 8820 + 1234;
  const std::vector<int16_t> out = RenderStream(music, frames);
  int mismatches = 0;
  for (int i = 0; i < frames && mismatches < 5; ++i) {
    const int16_t want = reference.samples[i % 8820];
    if (out[2 * i] != want || out[2 * i + 1] != want) {
      ++mismatches;
      ADD_FAILURE() << "frame " << i << " (" << i % 8820 << " into the file): " << out[2 * i] << "/"
                    << out[2 * i + 1] << ", want " << want;
    }
  }
  EXPECT_TRUE(music.IsPlaying());
}

TEST_F(MusicStreamTest, PlayingStreamTakesVolumeAndMusicPercentageAtOnce) {
  SoundClip music;
  ASSERT_TRUE(music.LoadStream(path.c_str()));
  music.SetVolume(100);
  music.PlayStream(1);
  std::vector<int16_t> out = RenderStream(music, 1000);
  EXPECT_EQ(out[2 * 500], reference.samples[500]);

  // Volume x percent / 10000 in 16.16 fixed point: 100 x 50 -> exactly half.
  SetGlobalVolumes(50, -1);
  out = RenderStream(music, 1000);
  for (int i = 0; i < 1000; i += 97)
    EXPECT_EQ(out[2 * i], (reference.samples[1000 + i] * 32768) >> 16) << i;

  SetGlobalVolumes(-1, 0);  // the sample percentage leaves music alone
  music.SetVolume(50);      // 50 x 50 -> a quarter
  out = RenderStream(music, 1000);
  for (int i = 0; i < 1000; i += 97)
    EXPECT_EQ(out[2 * i], (reference.samples[2000 + i] * 16384) >> 16) << i;

  SetGlobalVolumes(0, -1);
  out = RenderStream(music, 1000);
  EXPECT_TRUE(LevelIs(out, 0, 1000, 0));
  EXPECT_TRUE(music.IsPlaying()) << "silent, but still playing";
}

TEST_F(MusicStreamTest, StreamWithoutLoopEndsAndPlayStreamStartsAgain) {
  SoundClip music;
  ASSERT_TRUE(music.LoadStream(path.c_str()));
  music.SetVolume(100);
  music.PlayStream(0);
  std::vector<int16_t> out = RenderStream(music, 8820);
  EXPECT_EQ(out[2 * 8819], reference.samples[8819]);
  // The worker notes the end of the file a moment after its last frames.
  for (int i = 0; i < 1000 && music.IsPlaying(); ++i) {
    EXPECT_TRUE(LevelIs(Render(100), 0, 100, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(music.IsPlaying());

  music.PlayStream(1);
  out = RenderStream(music, 100);
  EXPECT_EQ(out[2 * 50], reference.samples[50]) << "from the beginning again";
  EXPECT_TRUE(music.IsPlaying());

  // Restarting halfway through also goes back to the start.
  RenderStream(music, 3000);
  music.PlayStream(1);
  out = RenderStream(music, 100);
  EXPECT_EQ(out[2 * 60], reference.samples[60]);

  music.Stop();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_TRUE(LevelIs(Render(200), 0, 200, 0));
}

TEST_F(MusicStreamTest, DestroyingAPlayingStreamEndsItsWorker) {
  // Each stream is destroyed while its worker is decoding ahead; more clips
  // than stream records shows each one is given back.
  for (int i = 0; i < 12; ++i) {
    auto music = std::make_unique<SoundClip>();
    ASSERT_TRUE(music->LoadStream(path.c_str())) << i;
    music->PlayStream(1);
    Render(300);
  }
  EXPECT_TRUE(LevelIs(Render(200), 0, 200, 0));
}

TEST_F(MusicStreamTest, MissingFileIsSilentButAFileThatIsNotOggIsReported) {
  struct Case {
    const char *name;
    const char *contents;  // null: no file
    bool message;
  } cases[] = {
      {"absent.ogg", nullptr, false},
      {"notes.ogg", "these are not the sounds you are looking for", true},
  };
  for (const Case &c : cases) {
    const std::string file = folder + "/" + c.name;
    if (c.contents)
      WriteBytes(file, std::vector<uint8_t>(c.contents, c.contents + strlen(c.contents)));
    SoundClip music;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(music.LoadStream(file.c_str())) << c.name;
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (c.message) {
      EXPECT_NE(said.find("error"), std::string::npos) << said;
      EXPECT_NE(said.find("error could not detect ogg file"), std::string::npos) << said;
    } else {
      EXPECT_EQ(said, "") << c.name;
    }
    music.PlayStream(1);
    EXPECT_FALSE(music.IsPlaying()) << c.name;
    EXPECT_TRUE(LevelIs(Render(100), 0, 100, 0)) << c.name;
  }
}

// A music file whose headers are whole but whose audio is cut off or was
// never there: looping, it plays what sound it has, and one with none ends at
// once rather than seeking back to its start for ever. The same holds for the
// in-game music, which MusicSwitch starts looping in the middle of a game.
TEST_F(MusicStreamTest, DamagedStreamPlaysWhatItHasOrEndsEvenWhenLooping) {
  const std::string whole = WriteOgg(folder, "noise.ogg", 2, "synth 3 pinknoise vol 0.3");
  const std::string empty = WriteOgg(folder, "empty.ogg", 2, "trim 0 0");
  ASSERT_FALSE(whole.empty());
  ASSERT_FALSE(empty.empty());
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(whole.c_str(), &bytes));
  struct Case {
    std::string name;
    std::string path;
  };
  std::vector<Case> cases = {{"no samples", empty}};
  // Its headers take about 4 kB and each audio page another 4.
  for (size_t size : {4100, 5000, 6000, 8000, 9000, 20000}) {
    ASSERT_LT(size, bytes.size());
    const std::string cut = folder + "/cut" + std::to_string(size) + ".ogg";
    WriteBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + size));
    cases.push_back({"cut to " + std::to_string(size) + " bytes", cut});
  }
  int withSound = 0, without = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PcmSound decoded;
    const bool hasSound = OggLoadFile(c.path.c_str(), &decoded);
    (hasSound ? withSound : without)++;
    SoundClip music;
    ASSERT_TRUE(music.LoadStream(c.path.c_str())) << "the headers are whole";
    music.SetVolume(100);
    for (int start = 0; start < 3; ++start) {
      music.PlayStream(1);  // returns: the fill before the worker ends
      if (hasSound) {
        // Longer than the file's sound: it has come round the loop.
        const int frames = (int)((int64_t)decoded.Frames() * 44100 / decoded.rate) * 2 + 500;
        const std::vector<int16_t> out = RenderStream(music, frames);
        EXPECT_FALSE(LevelIs(out, frames - 500, frames, 0)) << "silent after the join";
        EXPECT_TRUE(music.IsPlaying());
      } else {
        for (int i = 0; i < 2000 && music.IsPlaying(); ++i) {
          EXPECT_TRUE(LevelIs(Render(100), 0, 100, 0));
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(music.IsPlaying()) << "a stream without sound goes on";
      }
    }
  }
  EXPECT_GT(withSound, 0);
  EXPECT_GT(without, 1);
}

}  // namespace
