// The whole program under bad conditions: missing, truncated or garbled data
// files, odd profiles, no documents folder, no HOME. In every case the menu
// and a game run and the program ends with 0 when closed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/replay.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

// The menu, Play, a few hundred frames of flying and firing, Escape back to
// the menu, then the close box.
static const char *kScript = R"(30 tap Enter
100 down Right
100 down Space
250 up Right
250 down Left
400 up Left
400 up Space
500 tap Escape
560 close
)";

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
};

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
  return cases;
}

static void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, MenuAndGameRunAndTheProgramEndsCleanly) {
  const FaultCase &c = GetParam();
  Install in;
  in.root = MakeTempFolder();
  in.home = in.root / "home";
  in.profile = in.home / "Documents" / "quilbar.prf";
  fs::copy_file(BuildPath("quilbara-replay"), in.root / "quilbara-replay");
  fs::copy(BuildPath("data"), in.root / "data", fs::copy_options::recursive);
  c.arrange(in);
  std::vector<uint8_t> profileBefore = ReadBytes(in.profile);

  ReplayOptions options;
  options.program = (in.root / "quilbara-replay").string();
  options.home = in.home.string();
  options.noHome = c.noHome;
  options.frames = 2000;  // a hang shows as a run that never closes
  ReplayRun run = RunReplay(kScript, options);

  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_GE(run.frames.size(), 560u) << "the run ended early";
  EXPECT_LT(run.frames.size(), 2000u) << "the close box did not end the run";
  EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
  bool played = false;
  for (const auto &frame : run.frames) played = played || frame.value("screen", "") == "game";
  // The trace calls a frame "game" while the sprites picture is loaded, so
  // only runs with an intact sprites file can show it.
  bool spritesIntact = fs::exists(in.root / "data" / "sprites.tga") &&
                       c.name != "Noise_sprites_tga" && c.name != "Truncated_sprites_tga";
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

INSTANTIATE_TEST_SUITE_P(Runs, Faults, ::testing::ValuesIn(FaultCases()),
                         [](const ::testing::TestParamInfo<FaultCase> &info) {
                           return info.param.name;
                         });
