// The browser build's music streams (no worker thread: each flip decodes a
// bounded amount ahead): the whole file comes out as the decoder gives it, a
// looping stream runs into its start without a gap, one that does not loop
// ends, and a flip never decodes more than its share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "kit/internal/music_stream.h"
#include "kit/internal/stb_ogg.h"
#include "support/test_support.h"

namespace {

// The sound as the stream should play it: stereo at 44100 Hz.
std::vector<int16_t> Expected(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  PcmSound sound;
  EXPECT_TRUE(StbOggDecode(bytes.data(), bytes.size(), &sound));
  EXPECT_EQ(sound.rate, 44100) << "the check below assumes the game's rate";
  std::vector<int16_t> stereo;
  for (int f = 0; f < sound.Frames(); f++) {
    const int16_t left = sound.samples[size_t(f) * sound.channels];
    const int16_t right = sound.channels > 1 ? sound.samples[size_t(f) * 2 + 1] : left;
    stereo.push_back(left);
    stereo.push_back(right);
  }
  return stereo;
}

// Plays `frames` as the web flip does: feed, then take one flip's frames.
std::vector<int16_t> Play(int stream, int frames) {
  std::vector<int16_t> out;
  int16_t chunk[617 * 2];
  while ((int)out.size() < frames * 2) {
    MusicStreamsFeed();
    const int got = MusicStreamRead(stream, chunk, 617);
    if (got == 0 && MusicStreamFinished(stream)) break;
    out.insert(out.end(), chunk, chunk + got * 2);
  }
  if ((int)out.size() > frames * 2) out.resize(size_t(frames) * 2);
  return out;
}

}  // namespace

TEST(WebMusicStreamTest, LoopsWithoutAGapAndEndsWithoutLoop) {
  const std::string path = BuildPath("data/audio/hitshell.ogg");
  const std::vector<int16_t> once = Expected(path);
  const int length = int(once.size() / 2);
  ASSERT_GT(length, 1000);
  MusicOpenResult result;
  const int stream = MusicStreamOpen(path.c_str(), &result);
  ASSERT_GE(stream, 0);
  EXPECT_EQ(result, kMusicOpened);

  MusicStreamStart(stream, true);
  const std::vector<int16_t> looped = Play(stream, length * 5 / 2);
  ASSERT_EQ(looped.size(), size_t(length * 5 / 2) * 2);
  size_t parted = looped.size();
  for (size_t i = 0; i < looped.size() && parted == looped.size(); i++)
    if (looped[i] != once[i % once.size()]) parted = i;
  EXPECT_EQ(parted, looped.size()) << "first different sample at frame " << parted / 2;
  EXPECT_FALSE(MusicStreamFinished(stream));

  MusicStreamStart(stream, false);
  const std::vector<int16_t> played = Play(stream, length * 2);
  EXPECT_EQ(played, once);
  EXPECT_TRUE(MusicStreamFinished(stream));
  MusicStreamClose(stream);
}

TEST(WebMusicStreamTest, EachFlipDecodesABoundedAmountAhead) {
  const std::string path = BuildPath("data/audio/menu.ogg");
  const int stream = MusicStreamOpen(path.c_str(), nullptr);
  ASSERT_GE(stream, 0);
  MusicStreamStart(stream, true);
  // Start decodes enough for the first flips itself.
  EXPECT_GE(MusicStreamBuffered(stream), 8192);

  static int16_t drain[1 << 16];
  MusicStreamRead(stream, drain, 1 << 15);
  ASSERT_EQ(MusicStreamBuffered(stream), 0);
  MusicStreamsFeed();
  // One flip: at most 4096 frames of the file, and the read that passes it.
  const int fed = MusicStreamBuffered(stream);
  EXPECT_GT(fed, 0);
  EXPECT_LE(fed, 4096 + 1024);
  // Flips with nothing taken fill up to about 0.37 s ahead, and no further.
  for (int i = 0; i < 20; i++) MusicStreamsFeed();
  EXPECT_GE(MusicStreamBuffered(stream), 16384);
  EXPECT_LE(MusicStreamBuffered(stream), 16384 + 1024);
  // A stopped stream is not fed.
  MusicStreamStop(stream);
  MusicStreamRead(stream, drain, 1 << 15);
  MusicStreamsFeed();
  EXPECT_EQ(MusicStreamBuffered(stream), 0);
  MusicStreamClose(stream);
}

TEST(WebMusicStreamTest, TellsWhyAFileDoesNotOpen) {
  MusicOpenResult result = kMusicOpened;
  EXPECT_EQ(MusicStreamOpen("/nonexistent/quilbara.ogg", &result), -1);
  EXPECT_EQ(result, kMusicMissing);
  EXPECT_EQ(MusicStreamOpen(BuildPath("data/audio/gotbonus.wav").c_str(), &result), -1);
  EXPECT_EQ(result, kMusicNotOgg);

  const std::string path = BuildPath("data/audio/ching.ogg");
  std::vector<int> open;
  for (int i = 0; i < kMusicStreamCount; i++)
    open.push_back(MusicStreamOpen(path.c_str(), nullptr));
  for (int stream : open) EXPECT_GE(stream, 0);
  EXPECT_EQ(MusicStreamOpen(path.c_str(), &result), -1);
  EXPECT_EQ(result, kMusicNoSlot);
  MusicStreamClose(open[0]);
  const int again = MusicStreamOpen(path.c_str(), &result);
  EXPECT_GE(again, 0);
  EXPECT_EQ(result, kMusicOpened);
  MusicStreamClose(again);
  for (size_t i = 1; i < open.size(); i++) MusicStreamClose(open[i]);
}

// A file whose headers are whole but whose audio is cut off: looping, it
// would rewind thousands of times a flip for nothing. It ends at once.
TEST(WebMusicStreamTest, ALoopingFileWithoutSoundEndsAtOnce) {
  std::ifstream file(BuildPath("data/audio/menuselect.ogg"), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 4000u);
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/cut.ogg";
  std::ofstream(path, std::ios::binary).write(bytes.data(), 4000);
  StbOggReader *reader = StbOggOpen(path.c_str(), nullptr);
  ASSERT_NE(reader, nullptr) << "the cut must keep the headers whole";
  int16_t chunk[1024 * 2];
  EXPECT_EQ(StbOggRead(reader, chunk, 1024), 0) << "the cut must leave no sound";
  StbOggClose(reader);

  const int stream = MusicStreamOpen(path.c_str(), nullptr);
  ASSERT_GE(stream, 0);
  MusicStreamStart(stream, true);
  EXPECT_TRUE(MusicStreamFinished(stream));
  MusicStreamsFeed();
  EXPECT_EQ(MusicStreamBuffered(stream), 0);
  MusicStreamClose(stream);
  std::filesystem::remove_all(folder);
}
