// The kit's file readers with something other than a plain file where a
// picture, a sound or the music should be: a FIFO (which would hold an open
// until someone writes to it), /dev/zero behind a link (which never ends) or
// a folder. Each is a missing file: refused at once, nothing read, no
// message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kit/internal/decode_ogg.h"
#include "kit/internal/decode_wav.h"
#include "kit/internal/regular_file.h"
#include "kit/internal/tga.h"
#include "kit/sound.h"
#include "support/test_support.h"

namespace {

// Watches a FIFO for a reader that opened it and hangs there: it opens the
// writing end (which succeeds only while a reader has it open) and closes it
// again, so the reader sees the end of the file and the test goes on to
// fail instead of hanging.
class FifoWatch {
 public:
  explicit FifoWatch(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
      while (!done_) {
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          readerSeen_ = true;
          close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~FifoWatch() {
    done_ = true;
    thread_.join();
  }
  bool ReaderSeen() const { return readerSeen_; }

 private:
  std::string path_;
  std::atomic<bool> done_{false};
  std::atomic<bool> readerSeen_{false};
  std::thread thread_;
};

struct Reader {
  const char *name;
  std::function<bool(const std::string &)> load;  // true if it loaded
};

std::vector<Reader> Readers() {
  return {
      {"picture",
       [](const std::string &p) {
         TgaImage image;
         return TgaLoadFile(p.c_str(), &image) || !image.rgba.empty();
       }},
      {"Ogg sample",
       [](const std::string &p) {
         PcmSound sound;
         return OggLoadFile(p.c_str(), &sound) || !sound.samples.empty();
       }},
      {"WAV sample",
       [](const std::string &p) {
         PcmSound sound;
         return WavLoadFile(p.c_str(), &sound) || !sound.samples.empty();
       }},
      {"sound clip",
       [](const std::string &p) {
         SoundClip clip;
         return clip.LoadSample(p.c_str(), 100, 0, 1);
       }},
      {"music stream",
       [](const std::string &p) {
         SoundClip clip;
         const bool opened = clip.LoadStream(p.c_str());
         clip.PlayStream(1);
         return opened || clip.IsPlaying();
       }},
  };
}

TEST(SpecialFiles, AreMissingFilesToEveryReader) {
  const std::string folder = MakeTempFolder();
  const std::string fifo = folder + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char *what;
    std::string path;
  } cases[] = {
      {"a FIFO", fifo},
      {"a link to a FIFO", folder + "/fifo-link"},
      {"a link to /dev/zero", folder + "/zero-link"},
      {"/dev/zero", "/dev/zero"},
      {"a folder", folder},
      {"a dangling link", folder + "/dangling"},
  };
  ASSERT_EQ(symlink(fifo.c_str(), cases[1].path.c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", cases[2].path.c_str()), 0);
  ASSERT_EQ(symlink((folder + "/nowhere").c_str(), cases[5].path.c_str()), 0);

  FifoWatch watch(fifo);
  for (const Reader &reader : Readers()) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(reader.name) + " from " + c.what);
      ::testing::internal::CaptureStderr();
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(reader.load(c.path));
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a missing file says nothing";
      EXPECT_LT(took, std::chrono::milliseconds(500)) << "it waited on the file";
    }
  }
  EXPECT_FALSE(watch.ReaderSeen()) << "a reader opened the FIFO and waited for a writer";
}

// Plain files beyond a reader's bound are refused before anything is read;
// one at the bound still loads.
TEST(SpecialFiles, PlainFileReadsStopAtTheirBound) {
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/plain";
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  {
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  std::vector<uint8_t> got;
  EXPECT_TRUE(ReadRegularFile(path.c_str(), 8, &got));
  EXPECT_EQ(got, bytes);
  EXPECT_FALSE(ReadRegularFile(path.c_str(), 7, &got));
  EXPECT_TRUE(got.empty());

  // The largest picture with trailing bytes up to the bound loads; one byte
  // more and the file is not read at all. (Sparse: costs no disk.)
  const std::string picture = folder + "/big.tga";
  {
    std::vector<uint8_t> header(18, 0);
    header[2] = 2;
    header[12] = header[14] = uint8_t(kTgaMaxSide);
    header[13] = header[15] = uint8_t(kTgaMaxSide >> 8);
    header[16] = 32;
    header[17] = 8;
    FILE *file = std::fopen(picture.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fwrite(header.data(), 1, header.size(), file);
    std::fclose(file);
  }
  ASSERT_EQ(truncate(picture.c_str(), kTgaMaxFileBytes), 0);
  TgaImage image;
  EXPECT_TRUE(TgaLoadFile(picture.c_str(), &image));
  EXPECT_EQ(image.width, kTgaMaxSide);
  ASSERT_EQ(truncate(picture.c_str(), kTgaMaxFileBytes + 1), 0);
  EXPECT_FALSE(TgaLoadFile(picture.c_str(), &image));
  EXPECT_TRUE(image.rgba.empty());
}

}  // namespace
