// The WAV reader, the Ogg Vorbis sample loader and rate conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kit/internal/decode_ogg.h"
#include "kit/internal/decode_wav.h"
#include "kit/sound_fixtures.h"
#include "support/test_support.h"

namespace {

// Writes low byte first, the order WAV fields use, over four bytes that must already exist: the
// vector is never grown here. Put32(b, 4, 36) leaves 36, 0, 0, 0 at offsets 4 to 7.
void Put32(std::vector<uint8_t> &bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = (uint8_t)(value >> (8 * i));
}
void Put16(std::vector<uint8_t> &bytes, size_t at, uint16_t value) {
  bytes[at] = (uint8_t)value;
  bytes[at + 1] = (uint8_t)(value >> 8);
}

// Samples are written as 16-bit values whatever the width of the file. An 8-bit WAV stores
// unsigned bytes centred on 128, so byte 0 reads as -32768 and byte 255 as (255 - 128) * 256 =
// 32512. That is why the 8-bit rows hold only multiples of 256: other values would not survive the
// round trip.
TEST(WavDecodeTest, ReadsEightAndSixteenBitMonoAndStereo) {
  struct Case {
    int rate, channels, bits;
    std::vector<int16_t> samples;
  } cases[] = {
      {44100, 1, 16, {0, 1, -1, 32767, -32768}},
      {11025, 2, 16, {100, -100, 200, -200}},
      {8000, 1, 8, {-32768, -256, 0, 256, 32512}},  // 8-bit steps of 256
      {22050, 2, 8, {512, -512, 0, 0, -32768, 32512}},
  };
  for (const Case &c : cases) {
    const std::vector<uint8_t> bytes = MakeWav(c.rate, c.channels, c.bits, c.samples);
    PcmSound sound;
    ASSERT_TRUE(WavDecode(bytes.data(), bytes.size(), &sound))
        << c.bits << " bits " << c.channels << " ch";
    EXPECT_EQ(sound.rate, c.rate);
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.samples, c.samples);
  }
}

TEST(WavDecodeTest, SkipsOtherChunksWithTheirPadding) {
  // fmt, then an odd-length LIST chunk and its pad byte, then data.
  std::vector<uint8_t> bytes = MakeWav(44100, 1, 16, {5, 6, 7});
  // The chunk states size 3, which leaves out the pad byte. A reader that steps by the stated size
  // alone would land on the pad and miss the data chunk.
  std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is the end of the 12-byte RIFF header and the 24-byte fmt chunk.
  bytes.insert(bytes.begin() + 36, list.begin(), list.end());
  // The RIFF size leaves out its own first 8 bytes. Here 50 bytes plus the 12 inserted make 62, so
  // 54 is written, and the file stays consistent apart from the extra chunk.
  Put32(bytes, 4, (uint32_t)bytes.size() - 8);
  PcmSound sound;
  ASSERT_TRUE(WavDecode(bytes.data(), bytes.size(), &sound));
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{5, 6, 7}));
}

TEST(WavDecodeTest, RefusesMalformedFiles) {
  // Layout of MakeWav: RIFF size at 4, fmt at 12 (tag 20, channels 22, rate
  // 24, byte rate 28, block 32, bits 34), data id at 36, data size at 40.
  const std::vector<uint8_t> good = MakeWav(44100, 2, 16, {1, 2, 3, 4, 5, 6, 7, 8});
  struct Case {
    const char *what;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*change)(std::vector<uint8_t> &);
  } cases[] = {
      {"empty", [](std::vector<uint8_t> &b) { b.clear(); }},
      {"header only", [](std::vector<uint8_t> &b) { b.resize(12); }},
      {"not RIFF", [](std::vector<uint8_t> &b) { b[0] = 'X'; }},
      {"not WAVE", [](std::vector<uint8_t> &b) { b[8] = 'X'; }},
      {"cut in the data", [](std::vector<uint8_t> &b) { b.resize(b.size() - 3); }},
      {"cut in fmt", [](std::vector<uint8_t> &b) { b.resize(30); }},
      {"RIFF longer than the file",
       [](std::vector<uint8_t> &b) { Put32(b, 4, (uint32_t)b.size()); }},
      {"data longer than RIFF", [](std::vector<uint8_t> &b) { Put32(b, 40, 400); }},
      {"data size near 4 GB", [](std::vector<uint8_t> &b) { Put32(b, 40, 0xFFFFFFF0u); }},
      {"fmt size near 4 GB", [](std::vector<uint8_t> &b) { Put32(b, 16, 0xFFFFFFFFu); }},
      {"fmt too short", [](std::vector<uint8_t> &b) { Put32(b, 16, 14); }},
      {"no fmt before data", [](std::vector<uint8_t> &b) { std::memcpy(&b[12], "junk", 4); }},
      {"no data chunk", [](std::vector<uint8_t> &b) { std::memcpy(&b[36], "junk", 4); }},
      {"float samples", [](std::vector<uint8_t> &b) { Put16(b, 20, 3); }},
      {"compressed", [](std::vector<uint8_t> &b) { Put16(b, 20, 2); }},
      {"three channels", [](std::vector<uint8_t> &b) { Put16(b, 22, 3); }},
      {"no channels", [](std::vector<uint8_t> &b) { Put16(b, 22, 0); }},
      {"24 bits", [](std::vector<uint8_t> &b) { Put16(b, 34, 24); }},
      {"rate 0",
       [](std::vector<uint8_t> &b) {
         // The byte rate is zeroed too, so it still equals rate times block size and only the rate
         // itself is at fault.
         Put32(b, 24, 0);
         Put32(b, 28, 0);
       }},
      {"block size wrong", [](std::vector<uint8_t> &b) { Put16(b, 32, 2); }},
      {"byte rate wrong", [](std::vector<uint8_t> &b) { Put32(b, 28, 44100); }},
      {"no frames",
       [](std::vector<uint8_t> &b) {
         // All three sizes are made to agree: no data, a file of just the 44 header bytes, and a
         // RIFF size of 44 - 8 = 36. The refusal can then come only from the lack of frames.
         Put32(b, 40, 0);
         b.resize(44);
         Put32(b, 4, 36);
       }},
      {"half a frame",
       [](std::vector<uint8_t> &b) {
         // A stereo 16-bit frame takes 4 bytes, so 14 bytes are three and a half frames. The file
         // length 44 + 14 = 58 and RIFF size 50 agree with that.
         Put32(b, 40, 14);
         b.resize(58);
         Put32(b, 4, 50);
       }},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> bytes = good;
    c.change(bytes);
    PcmSound sound;
    // Leftover samples show that a refusal clears the output and does not merely leave it alone.
    sound.samples = {9, 9};
    EXPECT_FALSE(WavDecode(bytes.data(), bytes.size(), &sound)) << c.what;
    EXPECT_TRUE(sound.samples.empty()) << c.what;
    EXPECT_EQ(sound.channels, 0) << c.what;
  }
  // No bytes at all and a path that does not exist are refused like a bad file.
  PcmSound sound;
  EXPECT_FALSE(WavDecode(nullptr, 0, &sound));
  EXPECT_FALSE(WavLoadFile("/nonexistent/quilbara.wav", &sound));
}

TEST(OggDecodeTest, DecodesAWholeFileAtItsOwnRate) {
  const std::string folder = MakeTempFolder();
  // A quarter second at 44100 Hz is 11025 frames, and a tenth at 22050 Hz is 2205, the counts
  // expected below.
  const std::string mono = WriteOgg(folder, "tone.ogg", 1, "synth 0.25 sine 1000 vol 0.5");
  const std::string stereo = WriteOgg(folder, "pair.ogg", 2, "synth 0.1 sine 300 sine 600", 22050);
  ASSERT_FALSE(mono.empty());
  ASSERT_FALSE(stereo.empty());

  PcmSound sound;
  ASSERT_TRUE(OggLoadFile(mono.c_str(), &sound));
  EXPECT_EQ(sound.rate, 44100);
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.Frames(), 11025);
  int peak = 0;
  for (int16_t s : sound.samples) peak = std::max(peak, std::abs((int)s));
  // Half of full scale is 32768 / 2 = 16384. Vorbis is lossy, so the peak is only near it.
  EXPECT_NEAR(peak, 16384, 1200);

  // The same sound is loaded again, so the rate, channels and samples of the first file must all
  // be replaced.
  ASSERT_TRUE(OggLoadFile(stereo.c_str(), &sound));
  EXPECT_EQ(sound.rate, 22050);
  EXPECT_EQ(sound.channels, 2);
  EXPECT_EQ(sound.Frames(), 2205);
}

TEST(OggDecodeTest, RefusesWhatIsNotOggVorbis) {
  const std::string folder = MakeTempFolder();
  const std::string path = WriteOgg(folder, "tone.ogg", 1, "synth 0.25 sine 1000");
  std::vector<uint8_t> ogg;
  // Asserted, because the cut and the changed copies below are made from these bytes and need at
  // least 200 of them.
  ASSERT_TRUE(ReadWholeFile(path.c_str(), &ogg));
  const std::vector<uint8_t> wav = MakeWav(44100, 1, 16, std::vector<int16_t>(1000, 7));
  std::vector<uint8_t> headersCut(ogg.begin(), ogg.begin() + 200);
  std::vector<uint8_t> garbage(4000);
  // A fixed pattern keeps the test repeatable. It starts 7, 138, 13, so it does not open with the
  // letters of an Ogg page.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = (uint8_t)(i * 131 + 7);
  std::vector<uint8_t> badMagic = ogg;
  // An Ogg page starts with "OggS", so one changed letter spoils an otherwise whole file.
  badMagic[0] = 'X';
  const std::vector<uint8_t> *cases[] = {&wav, &headersCut, &garbage, &badMagic};
  for (const std::vector<uint8_t> *bytes : cases) {
    PcmSound sound;
    EXPECT_FALSE(OggDecode(bytes->data(), bytes->size(), &sound)) << bytes->size() << " bytes";
    EXPECT_TRUE(sound.samples.empty());
  }
  PcmSound sound;
  EXPECT_FALSE(OggDecode(nullptr, 0, &sound));
  EXPECT_FALSE(OggLoadFile("/nonexistent/quilbara.ogg", &sound));
}

TEST(PcmResampleTest, ConvertsRatesByLinearSteps) {
  PcmSound sound;
  sound.rate = 22050;
  sound.channels = 2;
  sound.samples = {0, 1000, 100, 900, 200, 800};
  // Doubling the rate puts a midpoint between neighbouring frames, each channel on its own: left 0
  // and 100 give 50, right 1000 and 900 give 950. The last frame has no neighbour to lean toward
  // and is repeated.
  PcmResample(&sound, 44100);
  EXPECT_EQ(sound.rate, 44100);
  EXPECT_EQ(sound.samples,
            (std::vector<int16_t>{0, 1000, 50, 950, 100, 900, 150, 850, 200, 800, 200, 800}));

  sound.rate = 88200;
  sound.channels = 1;
  sound.samples = {0, 10, 20, 30, 40, 50, 60};
  // Halving the rate takes every second sample. Seven frames make three and a half, rounded down
  // to three, so the final 60 is dropped.
  PcmResample(&sound, 44100);
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{0, 20, 40}));

  // A minute at 48000 Hz keeps its length at 44100 Hz.
  sound.rate = 48000;
  // One channel is still set from above. The frame count times the new rate is 2880000 * 44100,
  // about 127 billion, which does not fit in 32 bits, so a narrow product would give the wrong
  // length.
  sound.samples.assign(48000 * 60, 3);
  PcmResample(&sound, 44100);
  EXPECT_EQ(sound.Frames(), 44100 * 60);
  EXPECT_EQ(sound.samples.back(), 3);
}

}  // namespace
