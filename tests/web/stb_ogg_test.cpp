// The browser build's Ogg Vorbis decoder (stb_vorbis) beside the desktop's
// (libvorbisfile) on the game's own sounds: the same rate, channels and
// length, so every sound lasts as many frames in both builds (the game asks
// whether a sound still plays), and nearly the same samples.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/internal/decode_ogg.h"
#include "kit/internal/stb_ogg.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> GameOggFiles() {
  std::vector<std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(BuildPath("data/audio")))
    if (entry.path().extension() == ".ogg") files.push_back(entry.path().string());
  return files;
}

}  // namespace

TEST(StbOggTest, DecodesTheGamesSoundsAsVorbisfileDoes) {
  const std::vector<std::string> files = GameOggFiles();
  ASSERT_GE(files.size(), 16u);
  for (const std::string &path : files) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), &bytes)) << path;
    PcmSound desktop, browser;
    ASSERT_TRUE(OggDecode(bytes.data(), bytes.size(), &desktop)) << path;
    ASSERT_TRUE(StbOggDecode(bytes.data(), bytes.size(), &browser)) << path;
    EXPECT_EQ(browser.rate, desktop.rate) << path;
    EXPECT_EQ(browser.channels, desktop.channels) << path;
    ASSERT_EQ(browser.samples.size(), desktop.samples.size()) << path;
    int worst = 0;
    for (size_t i = 0; i < desktop.samples.size(); i++)
      worst = std::max(worst, std::abs(desktop.samples[i] - browser.samples[i]));
    // Two float decoders: a step or two of rounding, never a different sound.
    EXPECT_LE(worst, 4) << path;
  }
}

TEST(StbOggTest, StreamsAFileAsItDecodesWholeAndRewinds) {
  const std::string path = BuildPath("data/audio/menu.ogg");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadWholeFile(path.c_str(), &bytes));
  PcmSound whole;
  ASSERT_TRUE(StbOggDecode(bytes.data(), bytes.size(), &whole));

  bool notOgg = true;
  StbOggReader *reader = StbOggOpen(path.c_str(), &notOgg);
  ASSERT_NE(reader, nullptr);
  EXPECT_FALSE(notOgg);
  EXPECT_EQ(StbOggRate(reader), whole.rate);
  ASSERT_EQ(StbOggChannels(reader), whole.channels);
  for (int pass = 0; pass < 2; pass++) {
    std::vector<int16_t> streamed;
    int16_t chunk[700 * 2];  // reads that do not fall on the file's packets
    int got;
    while ((got = StbOggRead(reader, chunk, 700)) > 0)
      streamed.insert(streamed.end(), chunk, chunk + got * whole.channels);
    EXPECT_EQ(streamed, whole.samples) << "pass " << pass;
    ASSERT_TRUE(StbOggRewind(reader));
  }
  StbOggClose(reader);
}

TEST(StbOggTest, TellsAMissingFileFromOneThatIsNotOgg) {
  const std::string folder = MakeTempFolder();
  bool notOgg = true;
  EXPECT_EQ(StbOggOpen((folder + "/none.ogg").c_str(), &notOgg), nullptr);
  EXPECT_FALSE(notOgg);

  std::vector<uint8_t> ogg;
  ASSERT_TRUE(ReadWholeFile(BuildPath("data/audio/ching.ogg").c_str(), &ogg));
  const std::string wav = BuildPath("data/audio/gotbonus.wav");
  const std::string cut = folder + "/cut.ogg";
  std::ofstream(cut, std::ios::binary).write((const char *)ogg.data(), 200);
  for (const std::string &path : {wav, cut}) {
    notOgg = false;
    EXPECT_EQ(StbOggOpen(path.c_str(), &notOgg), nullptr) << path;
    EXPECT_TRUE(notOgg) << path;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), &bytes));
    PcmSound sound;
    EXPECT_FALSE(StbOggDecode(bytes.data(), bytes.size(), &sound)) << path;
    EXPECT_TRUE(sound.samples.empty());
  }
  std::filesystem::remove_all(folder);
}

// The damaged files are kept as hex text (two digits a byte, any spacing),
// so the tree holds no sound files of its own; each is written out whole for
// the streaming reader, which opens a path.
static std::vector<uint8_t> BytesFromHex(const std::string &path) {
  std::ifstream in(path);
  std::vector<uint8_t> bytes;
  std::string pair;
  while (in >> pair) bytes.push_back(static_cast<uint8_t>(std::stoul(pair, nullptr, 16)));
  return bytes;
}

// Damaged files on which Debian's stb_vorbis wrote out of bounds or ran into
// undefined arithmetic (found by fuzz_stb_ogg): each is refused, or decodes
// to a sound of a shape the kit plays, both whole and streamed past its end
// and back from its start. The sanitizer build holds every read and write of
// the decoder to its bounds here.
TEST(StbOggTest, SurvivesTheDamagedFilesTheFuzzerFound) {
  const std::string folder = std::string(QUILBARA_SOURCE_DIR) + "/tests/web/damaged_ogg";
  const std::string temp = MakeTempFolder();
  int files = 0;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    files++;
    const std::vector<uint8_t> bytes = BytesFromHex(entry.path().string());
    ASSERT_FALSE(bytes.empty()) << name;
    const std::string path = temp + "/" + name + ".ogg";
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    PcmSound sound;
    if (StbOggDecode(bytes.data(), bytes.size(), &sound)) {
      EXPECT_TRUE(sound.channels == 1 || sound.channels == 2) << name;
      EXPECT_GT(sound.rate, 0) << name;
      EXPECT_FALSE(sound.samples.empty()) << name;
    } else {
      EXPECT_TRUE(sound.samples.empty()) << name;
    }

    StbOggReader *reader = StbOggOpen(path.c_str(), nullptr);
    if (!reader) continue;
    ASSERT_TRUE(StbOggChannels(reader) == 1 || StbOggChannels(reader) == 2) << name;
    int16_t chunk[1024 * 2];
    for (int pass = 0; pass < 2; pass++) {
      for (int read = 0; read < 1000 && StbOggRead(reader, chunk, 1024) > 0; read++) {}
      if (!StbOggRewind(reader)) break;
    }
    StbOggClose(reader);
  }
  std::filesystem::remove_all(temp);
  EXPECT_GE(files, 5);
}
