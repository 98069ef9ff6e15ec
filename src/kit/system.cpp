// SystemTools: the program folder, game paths, the documents folder, the
// clock, and the reading and saving of the files the game keeps itself.
// Platform-free apart from POSIX file calls; the folder of the executable
// and the clock come from the backend.
#include "kit/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "kit/internal/backend.h"
#include "kit/internal/games_layout.h"
#include "kit/internal/user_dirs.h"

static_assert(SystemTools::kPathBytes == PATH_MAX, "the kit's path size is the system's");

namespace {

char programFolder[SystemTools::kPathBytes];  // with a trailing "/", set by InitProgramFolder
char pathBuffer[SystemTools::kPathBytes];
// The documents folder as last returned; empty before the first call.
char documentsBuffer[SystemTools::kPathBytes];
char userDirsText[kUserDirsBytes];

const char *ProgramFolder() {
  if (!programFolder[0]) SystemTools::InitProgramFolder();
  return programFolder;
}

// Appends `count` characters of `text` to the path buffer at `*length`,
// turning "\" into "/" when `convert`. False, with nothing appended, when
// they would not fit with the terminating zero.
bool Append(size_t *length, const char *text, size_t count, bool convert) {
  if (count >= sizeof pathBuffer - *length) return false;
  for (size_t i = 0; i < count; ++i)
    pathBuffer[(*length)++] = convert && text[i] == '\\' ? '/' : text[i];
  pathBuffer[*length] = '\0';
  return true;
}

// How many leading characters of the absolute `path` are a folder the system
// gave (the documents or the program folder) followed by a separator or the
// end: those are kept as they are.
size_t SystemFolderPrefix(const char *path) {
  size_t kept = 0;
  for (const char *folder : {static_cast<const char *>(documentsBuffer), ProgramFolder()}) {
    const size_t length = std::strlen(folder);
    if (length == 0 || length <= kept || std::strncmp(path, folder, length) != 0) continue;
    const char next = path[length];
    if (folder[length - 1] == '/' || next == '\0' || next == '/' || next == '\\') kept = length;
  }
  return kept;
}

// Makes the folder and its parents; true if it exists as a folder afterwards.
bool MakeFolders(const std::string &path) {
  if (path.empty()) return false;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    struct stat info;
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST &&
        !(stat(part.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
      return false;
  }
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// XDG_DOCUMENTS_DIR from the user-dirs.dirs file, or "".
std::string DocumentsFromUserDirs(const char *home) {
  std::string file;
  const char *config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/')
    file = std::string(config) + "/user-dirs.dirs";
  else if (home && home[0])
    file = std::string(home) + "/.config/user-dirs.dirs";
  else
    return "";

  size_t size = 0;
  if (SystemTools::ReadFileStart(file.c_str(), userDirsText, sizeof userDirsText, &size) !=
      SystemTools::FileRead::kRead)
    return "";
  if (size == sizeof userDirsText) {
    // Cut at the bound: the last line may be only the start of one.
    while (size > 0 && userDirsText[size - 1] != '\n') --size;
  }
  return UserDirsDocuments(userDirsText, size, home);
}

// The save's temporary files: the file's name, ".tmp" and six characters
// of this set, as mkstemp makes them (so the leftovers of older saves match).
const char kTempCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kTempSuffix = 10;  // ".tmp" and six characters

bool IsTempNameOf(const char *entry, const std::string &name) {
  if (std::strlen(entry) != name.size() + kTempSuffix ||
      std::strncmp(entry, name.c_str(), name.size()) != 0)
    return false;
  const char *suffix = entry + name.size();
  if (std::strncmp(suffix, ".tmp", 4) != 0) return false;
  for (const char *c = suffix + 4; *c; ++c)
    if (!std::strchr(kTempCharacters, *c)) return false;
  return true;
}

// Removes what interrupted saves of `name` left in the folder: files at its
// temporary names that are this user's, plain, of one name, and that no
// save holds at the moment (a running save keeps a lock on its file).
void RemoveLeftovers(int folder, const std::string &name) {
  const int listing = dup(folder);
  if (listing < 0) return;
  DIR *entries = fdopendir(listing);
  if (!entries) {
    close(listing);
    return;
  }
  while (const dirent *entry = readdir(entries)) {
    if (!IsTempNameOf(entry->d_name, name)) continue;
    struct stat info;
    if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid() || info.st_nlink != 1)
      continue;
    const int fd =
        openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened;
    if (fstat(fd, &opened) == 0 && opened.st_ino == info.st_ino && opened.st_dev == info.st_dev &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlinkat(folder, entry->d_name, 0);
    close(fd);
  }
  closedir(entries);
}

// Creates a new file at a fresh temporary name of `name` in the folder and
// locks it. Only O_EXCL creates it: never a link, a FIFO or a file someone
// else left there.
int MakeTempFile(int folder, const std::string &name, std::string *temp) {
  if (name.size() + kTempSuffix > NAME_MAX) return -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getentropy(random, sizeof random) != 0) {
      // No system randomness: the clock and the process differ enough.
      const uint64_t mix = (static_cast<uint64_t>(time(nullptr)) * 2654435761u) ^
                           (static_cast<uint64_t>(getpid()) << 20) ^ static_cast<uint64_t>(attempt);
      for (size_t i = 0; i < sizeof random; ++i)
        random[i] = static_cast<unsigned char>(mix >> 8 * i);
    }
    *temp = name + ".tmp";
    for (unsigned char r : random) *temp += kTempCharacters[r % (sizeof kTempCharacters - 1)];
    const int fd =
        openat(folder, temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      flock(fd, LOCK_EX);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool WriteAll(int fd, const void *bytes, size_t size) {
  const char *at = static_cast<const char *>(bytes);
  off_t offset = 0;
  while (size > 0) {
    const ssize_t written = pwrite(fd, at, size, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    offset += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Opens the folder of `target` (-1 if it cannot) and gives the file's name
// in it.
int OpenFolderOf(const std::string &target, std::string *name) {
  const size_t slash = target.rfind('/');
  const std::string folderPath = slash == std::string::npos ? "."
                                 : slash == 0               ? "/"
                                                            : target.substr(0, slash);
  *name = slash == std::string::npos ? target : target.substr(slash + 1);
  return open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// RemoveLeftovers for a save that does not go through a new file.
void RemoveLeftoversOf(const std::string &target) {
  std::string name;
  const int folder = OpenFolderOf(target, &name);
  if (folder < 0) return;
  RemoveLeftovers(folder, name);
  close(folder);
}

// The save through a new file beside `target`, named within its folder so
// that a path at the system's limit still takes it. *made tells whether the
// new file could be created at all.
bool SaveThroughNewFile(const std::string &target, const struct stat *old, const void *bytes,
                        size_t size, bool *made) {
  *made = false;
  std::string name;
  const int folder = OpenFolderOf(target, &name);
  if (folder < 0) return false;
  RemoveLeftovers(folder, name);
  std::string temp;
  const int fd = MakeTempFile(folder, name, &temp);
  *made = fd >= 0;
  if (fd < 0) {
    close(folder);
    return false;
  }
  bool saved = WriteAll(fd, bytes, size);
  if (old) {
    // The new file takes the old one's owner (where we may give it) and mode.
    if (old->st_uid != geteuid() || old->st_gid != getegid())
      (void)!fchown(fd, old->st_uid, old->st_gid);
    saved = saved && fchmod(fd, old->st_mode & 07777) == 0;
  } else {
    saved = saved && fchmod(fd, NewFileMode()) == 0;
  }
  saved = saved && fsync(fd) == 0;
  saved = saved && renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
  if (!saved) unlinkat(folder, temp.c_str(), 0);
  // Closed after the rename: the lock covers the file while it has its
  // temporary name.
  saved = close(fd) == 0 && saved;
  // The rename survives a power cut.
  if (saved) fsync(folder);
  close(folder);
  return saved;
}

// The save over the file itself, as a plain "wb" would do it, for a file we
// may write in a folder where we may not make one.
bool SaveInPlace(const std::string &target, const void *bytes, size_t size) {
  int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool saved = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  saved = saved && WriteAll(fd, bytes, size) && ftruncate(fd, static_cast<off_t>(size)) == 0;
  saved = saved && fsync(fd) == 0;
  saved = close(fd) == 0 && saved;
  return saved;
}

}  // namespace

namespace SystemTools {

void InitProgramFolder() {
  const char *folder = BackendProgramFolder();
  if (!folder) folder = "./";
  const size_t length = std::strlen(folder);
  const bool slash = length > 0 && folder[length - 1] == '/';
  if (length + (slash ? 0 : 1) >= sizeof programFolder) {
    // Too long to be a folder of this system: every game path is unusable.
    programFolder[0] = '\0';
    return;
  }
  std::memcpy(programFolder, folder, length);
  if (!slash) programFolder[length] = '/';
  programFolder[length + (slash ? 0 : 1)] = '\0';
  // Installed as Debian's games are, the game's own folder is its data's.
  GamesLayoutFolder(programFolder, programFolder, sizeof programFolder);
}

const char *MakeFilePath(const char *path) {
  if (!path) path = "";
  size_t length = 0;
  pathBuffer[0] = '\0';
  bool fits;
  if (path[0] == '/') {  // already absolute on this platform
    const size_t kept = SystemFolderPrefix(path);
    fits = Append(&length, path, kept, false) &&
           Append(&length, path + kept, std::strlen(path + kept), true);
  } else {
    if (path[0] == '\\' || path[0] == ':') ++path;
    if (path[0] && path[1] == ':') {  // a drive-like path is taken as it stands
      fits = Append(&length, path, std::strlen(path), true);
    } else {
      const char *folder = ProgramFolder();
      fits = folder[0] && Append(&length, folder, std::strlen(folder), false) &&
             Append(&length, path, std::strlen(path), true);
    }
  }
  if (!fits) pathBuffer[0] = '\0';
  return pathBuffer;
}

const char *DocumentsFolder() {
  const char *home = std::getenv("HOME");
  std::string folder = DocumentsFromUserDirs(home);
  if (folder.empty() && home && home[0] == '/') {
    folder = home;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    folder += "/Documents";
  }
  if (folder.empty() || folder.size() >= sizeof documentsBuffer || !MakeFolders(folder)) {
    // No usable home: the program folder, with its separator.
    std::snprintf(documentsBuffer, sizeof documentsBuffer, "%s", ProgramFolder());
    return documentsBuffer;
  }
  std::snprintf(documentsBuffer, sizeof documentsBuffer, "%s", folder.c_str());
  return documentsBuffer;
}

uint32_t Milliseconds() { return BackendMilliseconds(); }

FileRead ReadFileStart(const char *path, void *into, size_t capacity, size_t *size) {
  *size = 0;
  if (!path || !path[0]) return FileRead::kMissing;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? FileRead::kMissing : FileRead::kUnreadable;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return FileRead::kUnreadable;
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return FileRead::kNotPlain;
  }
  char *at = static_cast<char *>(into);
  while (*size < capacity) {
    const ssize_t got = read(fd, at + *size, capacity - *size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      *size = 0;
      return FileRead::kUnreadable;
    }
    if (got == 0) break;
    *size += static_cast<size_t>(got);
  }
  close(fd);
  return FileRead::kRead;
}

bool SaveFileAtomically(const char *path, const void *bytes, size_t size) {
  if (!path || !path[0]) return false;
  std::string target = path;
  struct stat info;
  if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
    // A profile kept elsewhere (a synced folder) through a link: save beside
    // the target, so the link stays. A dangling link is not followed.
    char resolved[kPathBytes];
    if (!realpath(path, resolved)) return false;
    target = resolved;
  }
  const bool exists = lstat(target.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && (!S_ISREG(info.st_mode) || access(target.c_str(), W_OK) != 0)) return false;
  // A file of several names (hard links) keeps them all: written in place,
  // as an editor that keeps links does.
  if (exists && info.st_nlink > 1) {
    RemoveLeftoversOf(target);
    return SaveInPlace(target, bytes, size);
  }

  bool made = false;
  if (SaveThroughNewFile(target, exists ? &info : nullptr, bytes, size, &made)) return true;
  if (made || !exists) return false;
  return SaveInPlace(target, bytes, size);
}

bool MakeFolder(const char *path) { return path && MakeFolders(path); }

bool RemoveFile(const char *path) {
  if (!path || !path[0]) return false;
  struct stat info;
  if (lstat(path, &info) != 0) return errno == ENOENT;
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
  return unlink(path) == 0 || errno == ENOENT;
}

}  // namespace SystemTools
