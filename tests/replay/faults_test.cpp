// The whole program under bad conditions: missing, truncated or garbled data
// files, special files in their place, odd profiles, no documents folder, no
// HOME. In every case the menu and a game run and the program ends with 0
// when closed, on a script that plays at once and on one that stays in the
// menu until its music has started.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "kit/internal/tga.h"
#include "support/replay.h"
#include "support/test_support.h"
#include "support/trace_query.h"

namespace fs = std::filesystem;

struct FaultScript {
  const char *name;
  const char *text;
  int closeFrame;  // the run must last this long, and end soon after
  bool menuMusic;  // it stays in the menu until the music starts
};

static const FaultScript kScripts[] = {
    // The menu, Play before the title has landed, a few hundred frames of
    // flying and firing, Escape back to the menu, then the close box.
    {"PlaySoon", R"(30 tap Enter
100 down Right
100 down Space
250 up Right
250 down Left
400 up Left
400 up Space
500 tap Escape
560 close
)",
     560, false},
    // The menu until well after its music starts (frame 127), a game, and
    // the menu again past the music's restart, then the close box.
    {"MenuMusic", R"(300 tap Enter
370 down Right
370 down Space
500 up Right
500 up Space
600 tap Escape
900 close
)",
     900, true},
};

static const char *kDataFiles[] = {
    "menu.tga",
    "sprites.tga",
    "background1.tga",
    "background2.tga",
    "audio/ching.ogg",
    "audio/menuselect.ogg",
    "audio/validated.ogg",
    "audio/scrollmenu.ogg",
    "audio/welcomgame.ogg",
    "audio/shothero.ogg",
    "audio/alienarrival.ogg",
    "audio/shotennemy1.ogg",
    "audio/alienexplo.ogg",
    "audio/bonusappear.ogg",
    "audio/gotbonus.wav",
    "audio/smartbomb.ogg",
    "audio/hitshell.ogg",
    "audio/changebg.ogg",
    "audio/herohit.ogg",
    "audio/menu.ogg",
    "audio/ingame.ogg",
};

static std::vector<uint8_t> NoiseBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  for (uint8_t &b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

static void WriteBytes(const fs::path &path, const std::vector<uint8_t> &bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

static std::vector<uint8_t> ReadBytes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A private copy of the program beside its own data folder, and a HOME.
struct Install {
  fs::path root;  // holds quilbara-replay and data/
  fs::path home;
  fs::path profile;  // home/Documents/quilbar.prf
};

struct FaultCase {
  std::string name;
  std::function<void(Install &)> arrange;
  bool noHome = false;
  bool profileKept = false;  // the profile could not be written: it must be as it was
  int memoryLimitMb = 0;     // run under this address-space limit (not with ASan)
};

// The first `size` bytes of the data file, in its place.
static void CutTo(Install &in, const char *file, size_t size) {
  fs::path path = in.root / "data" / file;
  ASSERT_LT(size, fs::file_size(path));
  fs::resize_file(path, size);
}

// Something other than a plain file where a data file should be.
static void FifoInstead(Install &in, const char *file) {
  fs::path path = in.root / "data" / file;
  fs::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}
static void DevZeroInstead(Install &in, const char *file) {
  fs::path path = in.root / "data" / file;
  fs::remove(path);
  fs::create_symlink("/dev/zero", path);
}

// A run-length TGA of 2.6 MB that declares 8192 by 8192 pixels (256 MB).
static std::vector<uint8_t> HugeTga() {
  std::vector<uint8_t> file(18, 0);
  file[2] = 10;
  file[13] = file[15] = 8192 >> 8;
  file[16] = 32;
  file[17] = 8;
  for (int i = 0; i < 8192 * 8192 / 128; i++) file.insert(file.end(), {0xFF, 1, 2, 3, 4});
  return file;
}

// Damaged music, special files in place of data files, a picture that asks
// for too much memory.
static void AddHostileDataCases(std::vector<FaultCase> &cases) {
  // Whole headers (about 4 kB), the audio cut off or never there: a looping
  // stream that never yields a sample.
  for (size_t size : {4100, 6000, 8000}) {
    cases.push_back({"MenuMusicCutTo" + std::to_string(size),
                     [size](Install &in) { CutTo(in, "audio/menu.ogg", size); }});
  }
  cases.push_back({"MenuMusicWithoutSamples", [](Install &in) {
                     const fs::path path = in.root / "data" / "audio" / "menu.ogg";
                     const std::string sox =
                         "sox -q -n -r 44100 -c 2 '" + path.string() + "' trim 0 0";
                     ASSERT_EQ(std::system(sox.c_str()), 0);
                   }});
  struct Special {
    const char *stem;
    const char *file;
  } specials[] = {
      {"menu_tga", "menu.tga"},         {"sprites_tga", "sprites.tga"},
      {"ching_ogg", "audio/ching.ogg"}, {"gotbonus_wav", "audio/gotbonus.wav"},
      {"menu_ogg", "audio/menu.ogg"},
  };
  for (const Special &sp : specials) {
    const char *file = sp.file;
    cases.push_back(
        {std::string("Fifo_") + sp.stem, [file](Install &in) { FifoInstead(in, file); }});
    cases.push_back(
        {std::string("DevZero_") + sp.stem, [file](Install &in) { DevZeroInstead(in, file); }});
  }
  FaultCase huge{"HugeSpritesPicture",
                 [](Install &in) { WriteBytes(in.root / "data" / "sprites.tga", HugeTga()); }};
  huge.memoryLimitMb = 200;  // the program needs about 60
  cases.push_back(huge);
}

static std::vector<FaultCase> FaultCases() {
  std::vector<FaultCase> cases;
  cases.push_back({"NoDataFolder", [](Install &in) { fs::remove_all(in.root / "data"); }});
  int index = 0;
  for (const char *file : kDataFiles) {
    std::string stem = fs::path(file).filename().string();
    for (char &c : stem) {
      if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    cases.push_back(
        {"Missing_" + stem, [file](Install &in) { fs::remove(in.root / "data" / file); }});
    cases.push_back({"Truncated_" + stem, [file](Install &in) {
                       fs::path path = in.root / "data" / file;
                       fs::resize_file(path, fs::file_size(path) / 2);
                     }});
    uint32_t seed = 77 + index++;
    cases.push_back({"Noise_" + stem, [file, seed](Install &in) {
                       fs::path path = in.root / "data" / file;
                       WriteBytes(path, NoiseBytes(fs::file_size(path), seed));
                     }});
  }
  for (size_t size : {size_t(0), size_t(3), size_t(55), size_t(57), size_t(1) << 20}) {
    cases.push_back({"Profile" + std::to_string(size) + "Bytes",
                     [size](Install &in) { WriteBytes(in.profile, NoiseBytes(size, 5)); }});
  }
  cases.push_back(
      {"ProfileOfNoise", [](Install &in) { WriteBytes(in.profile, NoiseBytes(56, 9)); }});
  cases.push_back({"DocumentsNotCreatable", [](Install &in) {
                     // A file where the folder should be: it cannot be made.
                     fs::create_directories(in.home);
                     WriteBytes(in.home / "Documents", {1, 2, 3});
                   }});
  cases.push_back({"ProfileNotWritable",
                   [](Install &in) {
                     WriteBytes(in.profile, NoiseBytes(56, 11));
                     // Blocks the new file beside it even for root, who can
                     // write into a read-only folder.
                     fs::create_directories(in.profile.string() + ".tmp");
                     chmod(in.profile.parent_path().c_str(), 0555);
                   },
                   false, true});
  cases.push_back({"NoHome", [](Install &) {}, true});
  AddHostileDataCases(cases);
  return cases;
}

static void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }
static void PrintTo(const FaultScript &s, std::ostream *os) { *os << s.name; }

#if defined(__SANITIZE_ADDRESS__)
static constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
static constexpr bool kAddressSanitizer = true;
#else
static constexpr bool kAddressSanitizer = false;
#endif
#else
static constexpr bool kAddressSanitizer = false;
#endif

class Faults : public ::testing::TestWithParam<std::tuple<FaultCase, FaultScript>> {};

TEST_P(Faults, MenuAndGameRunAndTheProgramEndsCleanly) {
  const FaultCase &c = std::get<0>(GetParam());
  const FaultScript &script = std::get<1>(GetParam());
  Install in;
  in.root = MakeTempFolder();
  in.home = in.root / "home";
  in.profile = in.home / "Documents" / "quilbar.prf";
  fs::copy_file(BuildPath("quilbara-replay"), in.root / "quilbara-replay");
  fs::copy(BuildPath("data"), in.root / "data", fs::copy_options::recursive);
  c.arrange(in);
  if (::testing::Test::HasFatalFailure()) return;
  std::vector<uint8_t> profileBefore = ReadBytes(in.profile);
  // What the game can show of a game: the kit's own reader says whether the
  // sprites picture loads (it refuses special files without opening them).
  TgaImage sprites;
  const bool spritesIntact =
      TgaLoadFile((in.root / "data" / "sprites.tga").string().c_str(), &sprites);

  ReplayOptions options;
  options.program = (in.root / "quilbara-replay").string();
  options.home = in.home.string();
  options.noHome = c.noHome;
  options.frames = 2000;        // a run that goes on flipping never closes
  options.timeoutSeconds = 60;  // a run that stops flipping is killed
  if (!kAddressSanitizer) options.memoryLimitMb = c.memoryLimitMb;
  ReplayRun run = RunReplay(script.text, options);

  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_GE(run.frames.size(), size_t(script.closeFrame)) << "the run ended early";
  EXPECT_LT(run.frames.size(), 2000u) << "the close box did not end the run";
  // The menu asks for its music once the title has landed and every frame
  // it is not playing.
  if (script.menuMusic) {
    EXPECT_GE(FirstFrameWithSound(run, "menu.ogg", "stream"), 0) << "the music never started";
  }
  EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
  bool played = false;
  for (const auto &frame : run.frames) played = played || frame.value("screen", "") == "game";
  // The trace calls a frame "game" while the sprites picture is loaded, so
  // only runs with an intact sprites file can show it.
  if (spritesIntact) {
    EXPECT_TRUE(played) << "no game frame in the trace";
  }
  if (c.profileKept) {
    EXPECT_EQ(ReadBytes(in.profile), profileBefore) << "the old profile changed";
  }

  chmod(in.profile.parent_path().c_str(), 0755);
  std::error_code ignored;
  fs::remove_all(in.root, ignored);
}

INSTANTIATE_TEST_SUITE_P(Runs, Faults,
                         ::testing::Combine(::testing::ValuesIn(FaultCases()),
                                            ::testing::ValuesIn(kScripts)),
                         [](const ::testing::TestParamInfo<Faults::ParamType> &info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });
