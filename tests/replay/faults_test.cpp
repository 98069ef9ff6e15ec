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
#include <set>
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
  cases.push_back({"ProfileFolderReadOnly", [](Install &in) {
                     // A folder at the old temporary name, in a folder that
                     // a user could not write (root can). What a user who may
                     // not write the profile gets is in profile_user_test.cpp.
                     WriteBytes(in.profile, NoiseBytes(56, 11));
                     fs::create_directories(in.profile.string() + ".tmp");
                     chmod(in.profile.parent_path().c_str(), 0555);
                   }});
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

// --- Long and odd folders, special files in place of the profile and the
// user-dirs.dirs file, leftovers at the temporary profile's old name. The
// program and its data go into `program`, the documents folder comes from
// user-dirs.dirs when `docs` is set; each row says what must hold after the
// run besides a clean end.

// Play, fire, Escape back to the menu, the close box.
static const char *kFolderScript = R"(30 tap Enter
100 down Space
200 up Space
300 tap Escape
360 close
)";

struct Layout {
  fs::path base;     // the row's temporary folder
  fs::path program;  // holds quilbara-replay and data/
  fs::path home;
  fs::path docs;     // the documents folder the game should use
  fs::path profile;  // docs/quilbar.prf
};

struct FolderCase {
  std::string name;
  // Sets the folders (program, home, docs) of the layout before it is made.
  std::function<void(Layout &)> place;
  // Puts what the row needs into the made layout.
  std::function<void(Layout &)> arrange;
  // What must hold after the run.
  std::function<void(const Layout &, const ReplayRun &)> verify;
};

// A folder of exactly `length` characters under `base`, ending in `last`,
// made of parts short enough for any file system.
static fs::path FolderOfLength(const fs::path &base, size_t length, const std::string &last) {
  std::string path = base.string();
  const size_t fixed = path.size() + 1 + last.size();
  EXPECT_LT(fixed + 1, length);
  // The characters of the parts between, each with its "/".
  size_t rest = length - fixed;
  while (rest > 0) {
    const size_t part = rest > 150 ? 100 : rest;
    path += "/" + std::string(part - 1, 'd');
    rest -= part;
  }
  path += "/" + last;
  EXPECT_EQ(path.size(), length);
  return path;
}

static void WriteUserDirs(const Layout &in, const std::string &value) {
  fs::create_directories(in.home / ".config");
  std::ofstream(in.home / ".config" / "user-dirs.dirs")
      << "XDG_DOCUMENTS_DIR=\"" << value << "\"\n";
}

static bool IsSavedProfile(const fs::path &path) {
  return fs::is_regular_file(path) && fs::file_size(path) == 56;
}

// The 56 bytes of a profile once saved somewhere else than under `docs`.
static std::vector<fs::path> ProfilesOutside(const fs::path &base, const fs::path &docs) {
  std::vector<fs::path> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(base, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path &path = it->path();
    if (path.parent_path() == docs || !it->is_regular_file()) continue;
    if (path.extension() == ".tga" || path.extension() == ".ogg" || path.extension() == ".wav")
      continue;
    if (fs::file_size(path) == 56) found.push_back(path);
  }
  return found;
}

static std::set<std::string> NamesIn(const fs::path &folder) {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

static std::vector<FolderCase> FolderCases() {
  std::vector<FolderCase> cases;
  // A documents folder of each length, with a file of the user's at the name
  // the old 260-character buffer cut its profile path to.
  for (size_t length : {200, 240, 250, 265, 300}) {
    cases.push_back(
        {"Documents" + std::to_string(length),
         [length](Layout &in) { in.docs = FolderOfLength(in.base, length, "Documents"); },
         [](Layout &in) {
           WriteUserDirs(in, in.docs.string());
           const std::string full = in.profile.string();
           if (full.size() <= 259) return;
           const fs::path cut = full.substr(0, 259);
           fs::create_directories(cut.parent_path());
           ASSERT_FALSE(fs::exists(cut)) << cut;
           WriteBytes(cut, {'m', 'i', 'n', 'e'});
         },
         [](const Layout &in, const ReplayRun &) {
           EXPECT_TRUE(IsSavedProfile(in.profile)) << "no profile in the documents folder";
           const std::string full = in.profile.string();
           if (full.size() > 259) {
             EXPECT_EQ(ReadBytes(full.substr(0, 259)), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}))
                 << "the user's file at the cut name changed";
           }
           EXPECT_TRUE(ProfilesOutside(in.base, in.docs).empty());
         }});
  }
  // A documents folder the system takes whose profile path it would not:
  // the profile is neither read nor written, and nothing else is.
  cases.push_back({"DocumentsAlmostPathMax",
                   [](Layout &in) { in.docs = FolderOfLength(in.base, 4090, "Documents"); },
                   [](Layout &in) { WriteUserDirs(in, in.docs.string()); },
                   [](const Layout &in, const ReplayRun &) {
                     EXPECT_TRUE(fs::is_directory(in.docs));
                     EXPECT_TRUE(fs::is_empty(in.docs));
                     EXPECT_TRUE(ProfilesOutside(in.base, in.docs).empty());
                   }});
  // A profile path at the system's limit, and ten bytes short of it, is
  // saved: the temporary name is made within the folder, where it fits.
  for (size_t length : {4095, 4086}) {
    cases.push_back(
        {"ProfilePath" + std::to_string(length),
         [length](Layout &in) { in.docs = FolderOfLength(in.base, length - 12, "Documents"); },
         [](Layout &in) { WriteUserDirs(in, in.docs.string()); },
         [length](const Layout &in, const ReplayRun &) {
           EXPECT_EQ(in.profile.string().size(), length);
           EXPECT_TRUE(IsSavedProfile(in.profile)) << "no profile at the limit";
           // The game's replay would not fit a name there: no folder for it.
           EXPECT_EQ(NamesIn(in.docs), std::set<std::string>{"quilbar.prf"});
           EXPECT_TRUE(ProfilesOutside(in.base, in.docs).empty());
         }});
  }
  // What a save cut short left at its temporary name goes at the next save.
  cases.push_back({"LeftoverOfAnInterruptedSave", [](Layout &) {},
                   [](Layout &in) {
                     WriteBytes(in.profile, NoiseBytes(56, 3));
                     WriteBytes(in.profile.string() + ".tmpQ7xZ2a", NoiseBytes(20, 4));
                   },
                   [](const Layout &in, const ReplayRun &) {
                     EXPECT_TRUE(IsSavedProfile(in.profile));
                     EXPECT_EQ(NamesIn(in.docs), (std::set<std::string>{"quilbar.prf", "replays"}));
                   }});
  // A profile with a second name (a hard link) is saved under both.
  cases.push_back({"HardLinkedProfile", [](Layout &) {},
                   [](Layout &in) {
                     WriteBytes(in.profile, NoiseBytes(56, 6));
                     fs::create_hard_link(in.profile, in.home / "backup.prf");
                   },
                   [](const Layout &in, const ReplayRun &) {
                     EXPECT_NE(ReadBytes(in.profile), NoiseBytes(56, 6)) << "not saved";
                     EXPECT_EQ(fs::hard_link_count(in.profile), 2u);
                     EXPECT_EQ(ReadBytes(in.home / "backup.prf"), ReadBytes(in.profile));
                     EXPECT_EQ(NamesIn(in.docs), (std::set<std::string>{"quilbar.prf", "replays"}));
                   }});
  // A long program folder still finds its data (the sounds: sound_bank_test).
  cases.push_back({"ProgramFolder250",
                   [](Layout &in) { in.program = FolderOfLength(in.base, 250, "game"); },
                   [](Layout &) {},
                   [](const Layout &in, const ReplayRun &run) {
                     bool played = false;
                     for (const auto &frame : run.frames)
                       played = played || frame.value("screen", "") == "game";
                     EXPECT_TRUE(played) << "the sprites did not load";
                     EXPECT_TRUE(IsSavedProfile(in.profile));
                   }});
  // Backslashes in folders the system gives are part of their names.
  cases.push_back({"ProgramFolderWithBackslash",
                   [](Layout &in) { in.program = in.base / "in\\stall"; }, [](Layout &) {},
                   [](const Layout &in, const ReplayRun &run) {
                     bool played = false;
                     for (const auto &frame : run.frames)
                       played = played || frame.value("screen", "") == "game";
                     EXPECT_TRUE(played) << "the sprites did not load";
                     EXPECT_FALSE(fs::exists(in.base / "in"));
                   }});
  cases.push_back({"HomeWithBackslash",
                   [](Layout &in) {
                     in.home = in.base / "back\\slash";
                     in.docs = in.home / "Documents";
                   },
                   [](Layout &) {},
                   [](const Layout &in, const ReplayRun &) {
                     EXPECT_TRUE(IsSavedProfile(in.profile)) << "the profile was not saved";
                     EXPECT_FALSE(fs::exists(in.base / "back"));
                   }});
  // Special files where the profile and user-dirs.dirs are read: no wait.
  cases.push_back({"ProfileIsAFifo", [](Layout &) {},
                   [](Layout &in) { ASSERT_EQ(mkfifo(in.profile.c_str(), 0600), 0); },
                   [](const Layout &in, const ReplayRun &) {
                     EXPECT_EQ(fs::status(in.profile).type(), fs::file_type::fifo);
                   }});
  cases.push_back({"ProfileIsDevZero", [](Layout &) {},
                   [](Layout &in) { fs::create_symlink("/dev/zero", in.profile); },
                   [](const Layout &in, const ReplayRun &) {
                     EXPECT_EQ(fs::read_symlink(in.profile), "/dev/zero");
                   }});
  cases.push_back(
      {"UserDirsIsAFifo", [](Layout &) {},
       [](Layout &in) {
         fs::create_directories(in.home / ".config");
         ASSERT_EQ(mkfifo((in.home / ".config" / "user-dirs.dirs").c_str(), 0600), 0);
       },
       [](const Layout &in, const ReplayRun &) { EXPECT_TRUE(IsSavedProfile(in.profile)); }});
  cases.push_back(
      {"UserDirsIsDevZero", [](Layout &) {},
       [](Layout &in) {
         fs::create_directories(in.home / ".config");
         fs::create_symlink("/dev/zero", in.home / ".config" / "user-dirs.dirs");
       },
       [](const Layout &in, const ReplayRun &) { EXPECT_TRUE(IsSavedProfile(in.profile)); }});
  // The temporary profile's old fixed name, taken by what is not ours.
  cases.push_back(
      {"ProfileTmpIsALinkToAFileOutside", [](Layout &) {},
       [](Layout &in) {
         WriteBytes(in.base / "outside", {'m', 'i', 'n', 'e'});
         fs::create_symlink(in.base / "outside", in.profile.string() + ".tmp");
       },
       [](const Layout &in, const ReplayRun &) {
         EXPECT_EQ(ReadBytes(in.base / "outside"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
         EXPECT_TRUE(fs::is_symlink(in.profile.string() + ".tmp"));
         EXPECT_TRUE(IsSavedProfile(in.profile));
       }});
  cases.push_back(
      {"ProfileTmpIsAFifo", [](Layout &) {},
       [](Layout &in) { ASSERT_EQ(mkfifo((in.profile.string() + ".tmp").c_str(), 0600), 0); },
       [](const Layout &in, const ReplayRun &) { EXPECT_TRUE(IsSavedProfile(in.profile)); }});
  return cases;
}

static void PrintTo(const FolderCase &c, std::ostream *os) { *os << c.name; }

class FolderFaults : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderFaults, MenuAndGameRunAndOnlyTheProfileIsWritten) {
  const FolderCase &c = GetParam();
  Layout in;
  in.base = MakeTempFolder();
  in.program = in.base / "game";
  in.home = in.base / "home";
  c.place(in);
  if (in.docs.empty()) in.docs = in.home / "Documents";
  in.profile = in.docs / "quilbar.prf";
  fs::create_directories(in.program);
  fs::create_directories(in.docs);
  fs::copy_file(BuildPath("quilbara-replay"), in.program / "quilbara-replay");
  fs::copy(BuildPath("data"), in.program / "data", fs::copy_options::recursive);
  c.arrange(in);
  if (::testing::Test::HasFatalFailure()) return;

  ReplayOptions options;
  options.program = (in.program / "quilbara-replay").string();
  options.home = in.home.string();
  options.frames = 2000;
  options.timeoutSeconds = 60;  // a run that blocks (on a FIFO, say) is killed
  ReplayRun run = RunReplay(kFolderScript, options);

  EXPECT_NE(run.exitStatus, 124) << "the run blocked";
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_GE(run.frames.size(), 360u) << "the run ended early";
  EXPECT_LT(run.frames.size(), 2000u) << "the close box did not end the run";
  EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
  c.verify(in, run);

  std::error_code ignored;
  fs::remove_all(in.base, ignored);
}

INSTANTIATE_TEST_SUITE_P(Runs, FolderFaults, ::testing::ValuesIn(FolderCases()),
                         [](const ::testing::TestParamInfo<FolderCase> &info) {
                           return info.param.name;
                         });
