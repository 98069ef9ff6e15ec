// The profile's load and save as an ordinary user meets them: folders and
// files of other owners and modes, links, special files, and leftovers at
// the temporary file's old name. Each case loads and saves in a child
// process running as that user (nobody, when the tests run as root), then
// checks what the save answered, what the profile holds, its mode, and that
// no other file changed or was left behind.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "shell/profile.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The file before the save, and what the save writes (the live levels are
// set to 6 and 4 after the load).
const Bytes kOld = [] {
  Bytes bytes(kProfileBytes, 0);
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = uint8_t(0x30 + i);
  return bytes;
}();

Bytes Read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string &path, const Bytes &bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

bool IsNewProfile(const Bytes &bytes) {
  return bytes.size() == 56 && bytes[0] == 6 && bytes[1] == 0 && bytes[4] == 4 && bytes[5] == 0;
}

// Who the cases run as, and who "another owner" is.
struct Users {
  bool asRoot;  // the tests run as root: the user is nobody, root the other owner
  uid_t uid;
  gid_t gid;
};

Users TestUsers() {
  if (geteuid() == 0) return {true, 65534, 65534};
  return {false, geteuid(), getegid()};
}

// The places of one case: `docs` is the user's documents folder holding the
// profile, `synced` another folder of the user, `outside` a file that is not
// the game's.
struct Place {
  std::string root, docs, synced, profile, outside;
  Users users;
  // Makes the path the user's with this mode.
  void Own(const std::string &path, mode_t mode) const {
    if (users.asRoot) {
      EXPECT_EQ(lchown(path.c_str(), users.uid, users.gid), 0) << path;
    }
    if (!fs::is_symlink(path)) chmod(path.c_str(), mode);
  }
  // Makes the path another owner's (root's) with this mode.
  void Foreign(const std::string &path, mode_t mode) const {
    EXPECT_EQ(lchown(path.c_str(), 0, 0), 0) << path;
    chmod(path.c_str(), mode);
  }
};

struct UserCase {
  const char *name;
  std::function<void(const Place &)> arrange;
  bool saved;           // what the save answers
  const char *checked;  // the file whose content is checked ("" for none)
  bool newBytes;        // it holds the new profile (else exactly kOld)
  int mode;             // its mode afterwards, -1 unchecked
  bool needsOtherOwner = false;
  std::function<void(const Place &)> check = nullptr;  // anything more
  std::set<std::string> gone = {};                     // names the save removes
};

// A descriptor held open over one case (a lock, say), closed after it.
int heldFd = -1;

// Every name under the folder, links not followed.
std::set<std::string> Names(const std::string &folder) {
  std::set<std::string> names;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error))
    names.insert(it->path().lexically_relative(folder).string());
  return names;
}

// Runs the load and the save as the test user; the child's exit status is
// 0 for a save, 1 for none, 2 when it could not become the user, 3 hung.
int LoadAndSaveAsUser(const Place &place, bool limitFileSize) {
  pid_t child = fork();
  if (child == 0) {
    alarm(10);  // a load or save that blocks ends as a failure, not a hung test
    signal(SIGALRM, [](int) { _exit(3); });
    if (place.users.asRoot && (setgroups(0, nullptr) != 0 || setgid(place.users.gid) != 0 ||
                               setuid(place.users.uid) != 0))
      _exit(2);
    umask(022);
    if (limitFileSize) {
      // Writes past 20 bytes fail (EFBIG) instead of stopping the program.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {20, 20};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    ProfileLoadFrom(place.profile.c_str());
    SoundLevel = 6;
    MusicLevel = 4;
    _exit(ProfileSaveTo(place.profile.c_str()) ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<UserCase> Cases() {
  const int kNone = -1;
  return {
      {"a writable profile in a folder the user cannot write",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
         p.Foreign(p.docs, 0755);
       },
       true, "docs/quilbar.prf", true, 0644, true},
      {"a read-only profile",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0444);
       },
       false, "docs/quilbar.prf", false, 0444},
      {"the profile is a link into a synced folder",
       [](const Place &p) {
         Write(p.synced + "/quilbar.prf", kOld);
         p.Own(p.synced + "/quilbar.prf", 0644);
         fs::create_symlink(p.synced + "/quilbar.prf", p.profile);
         p.Own(p.profile, 0);
       },
       true, "synced/quilbar.prf", true, 0644, false,
       [](const Place &p) { EXPECT_TRUE(fs::is_symlink(p.profile)) << "the link was replaced"; }},
      {"the profile's mode is kept",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0640);
       },
       true, "docs/quilbar.prf", true, 0640},
      {"a new profile gets the usual mode", [](const Place &) {}, true, "docs/quilbar.prf", true,
       0644},
      {"an unreadable profile (mode 000)",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0);
       },
       false, "docs/quilbar.prf", false, 0},
      {"a write-only profile",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0200);
       },
       false, "docs/quilbar.prf", false, 0200},
      {"another owner's 0600 profile in the user's folder",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Foreign(p.profile, 0600);
       },
       false, "docs/quilbar.prf", false, 0600, true},
      {"the temporary name is a link to a file outside",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
         fs::create_symlink(p.outside, p.profile + ".tmp");
         p.Own(p.profile + ".tmp", 0);
       },
       true, "docs/quilbar.prf", true, 0644},
      {"the temporary name is a hard link of a file outside",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
         fs::create_hard_link(p.outside, p.profile + ".tmp");
       },
       true, "docs/quilbar.prf", true, 0644},
      {"the temporary name is a FIFO",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
         mkfifo((p.profile + ".tmp").c_str(), 0666);
         p.Own(p.profile + ".tmp", 0666);
       },
       true, "docs/quilbar.prf", true, 0644},
      {"the temporary name is a folder",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
         fs::create_directory(p.profile + ".tmp");
         p.Own(p.profile + ".tmp", 0755);
       },
       true, "docs/quilbar.prf", true, 0644},
      {"the temporary name is another owner's file",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
         Write(p.profile + ".tmp", kOld);
         p.Foreign(p.profile + ".tmp", 0644);
       },
       true, "docs/quilbar.prf", true, 0644, true},
      {"the write fails (file size limit)",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
       },
       false, "docs/quilbar.prf", false, 0644},
      {"a leftover of an interrupted save is removed",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
         Write(p.profile + ".tmpQ7xZ2a", Bytes(20, 7));
         p.Own(p.profile + ".tmpQ7xZ2a", 0600);
       },
       true,
       "docs/quilbar.prf",
       true,
       0644,
       false,
       nullptr,
       {"docs/quilbar.prf.tmpQ7xZ2a"}},
      {"what only looks like a leftover stays: another name, a link, a second name, a folder",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
         for (const char *name : {".tmpQ7xZ2", ".tmpQ7xZ2ab", ".tmp-7xZ2a", ".tmpq7xz2a.keep"}) {
           Write(p.profile + name, Bytes(20, 7));
           p.Own(p.profile + name, 0600);
         }
         fs::create_symlink(p.outside, p.profile + ".tmpLINK01");
         p.Own(p.profile + ".tmpLINK01", 0);
         fs::create_hard_link(p.outside, p.profile + ".tmpHARD01");
         fs::create_directory(p.profile + ".tmpDIR001");
         p.Own(p.profile + ".tmpDIR001", 0755);
       },
       true, "docs/quilbar.prf", true, 0644},
      {"another owner's file at a temporary name stays",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
         Write(p.profile + ".tmpROOT01", Bytes(20, 7));
         p.Foreign(p.profile + ".tmpROOT01", 0666);
       },
       true, "docs/quilbar.prf", true, 0644, true},
      {"a temporary file a running save holds stays",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0644);
         Write(p.profile + ".tmpBUSY01", Bytes(20, 7));
         p.Own(p.profile + ".tmpBUSY01", 0600);
         heldFd = open((p.profile + ".tmpBUSY01").c_str(), O_RDONLY | O_CLOEXEC);
         EXPECT_EQ(flock(heldFd, LOCK_EX), 0);
       },
       true, "docs/quilbar.prf", true, 0644},
      {"a hard-linked profile keeps its other name, and its leftovers go too",
       [](const Place &p) {
         Write(p.profile, kOld);
         p.Own(p.profile, 0640);
         fs::create_hard_link(p.profile, p.synced + "/quilbar.prf");
         Write(p.profile + ".tmp0a1B2c", Bytes(20, 7));
         p.Own(p.profile + ".tmp0a1B2c", 0600);
       },
       true,
       "docs/quilbar.prf",
       true,
       0640,
       false,
       [](const Place &p) {
         EXPECT_EQ(fs::hard_link_count(p.profile), 2u);
         EXPECT_TRUE(IsNewProfile(Read(p.synced + "/quilbar.prf"))) << "the other name was cut off";
       },
       {"docs/quilbar.prf.tmp0a1B2c"}},
      {"the profile is a FIFO",
       [](const Place &p) {
         mkfifo(p.profile.c_str(), 0666);
         p.Own(p.profile, 0666);
       },
       false, "", false, kNone, false,
       [](const Place &p) { EXPECT_EQ(fs::status(p.profile).type(), fs::file_type::fifo); }},
      {"the profile is a link to /dev/zero",
       [](const Place &p) {
         fs::create_symlink("/dev/zero", p.profile);
         p.Own(p.profile, 0);
       },
       false, "", false, kNone},
      {"the profile is a dangling link",
       [](const Place &p) {
         fs::create_symlink(p.synced + "/gone/quilbar.prf", p.profile);
         p.Own(p.profile, 0);
       },
       false, "", false, kNone},
      {"no profile, and a folder the user cannot write",
       [](const Place &p) { p.Foreign(p.docs, 0755); }, false, "", false, kNone, true},
  };
}

TEST(ProfileAsAnOrdinaryUser, SaveLeavesWhatItMayNotReplaceAndKeepsLinksAndModes) {
  const Users users = TestUsers();
  if (users.asRoot) {
    // Can the tests become another user here (a container may not allow it)?
    pid_t child = fork();
    if (child == 0) _exit(setgid(users.gid) == 0 && setuid(users.uid) == 0 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      GTEST_SKIP() << "running as root without the right to become user " << users.uid;
  }

  for (const UserCase &c : Cases()) {
    SCOPED_TRACE(c.name);
    if (c.needsOtherOwner && !users.asRoot) {
      std::printf("skipped as a non-root user (needs a file of another owner): %s\n", c.name);
      continue;
    }
    Place p;
    p.users = users;
    p.root = MakeTempFolder();
    chmod(p.root.c_str(), 0755);
    p.docs = p.root + "/docs";
    p.synced = p.root + "/synced";
    p.profile = p.docs + "/quilbar.prf";
    p.outside = p.root + "/outside";
    fs::create_directory(p.docs);
    fs::create_directory(p.synced);
    p.Own(p.docs, 0755);
    p.Own(p.synced, 0755);
    // A file of the user's that is not the game's: nothing may write it.
    Write(p.outside, {'k', 'e', 'e', 'p'});
    p.Own(p.outside, 0666);
    c.arrange(p);
    const std::set<std::string> before = Names(p.root);

    const bool limitSize = std::string(c.name).find("size limit") != std::string::npos;
    const int status = LoadAndSaveAsUser(p, limitSize);
    ASSERT_NE(status, 2) << "could not become the test user";
    EXPECT_NE(status, 3) << "the load or the save blocked";
    EXPECT_EQ(status, c.saved ? 0 : 1);

    if (c.checked[0]) {
      const std::string file = p.root + "/" + c.checked;
      const Bytes bytes = Read(file);
      if (c.newBytes)
        EXPECT_TRUE(IsNewProfile(bytes)) << "the profile was not saved";
      else
        EXPECT_EQ(bytes, kOld) << "the profile changed";
      struct stat info;
      if (c.mode >= 0 && stat(file.c_str(), &info) == 0) {
        EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.mode));
      }
    }
    EXPECT_EQ(Read(p.outside), (Bytes{'k', 'e', 'e', 'p'})) << "a file outside changed";
    // Nothing new was left behind, and nothing went missing; only a first
    // save adds the profile.
    std::set<std::string> after = Names(p.root);
    for (const std::string &name : c.gone) {
      EXPECT_TRUE(before.count(name)) << name;
      EXPECT_FALSE(after.count(name)) << name << " was left";
      after.insert(name);
    }
    if (!fs::exists(fs::symlink_status(p.profile)) || before.count("docs/quilbar.prf")) {
      EXPECT_EQ(after, before);
    } else {
      after.erase("docs/quilbar.prf");
      EXPECT_EQ(after, before);
    }
    if (c.check) c.check(p);
    if (heldFd >= 0) close(heldFd);
    heldFd = -1;

    chmod(p.docs.c_str(), 0755);
    std::error_code ignored;
    fs::remove_all(p.root, ignored);
  }
}

}  // namespace
