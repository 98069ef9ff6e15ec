// SystemTools: the program folder, game paths, the documents folder and the
// clock. Platform-free; the folder of the executable and the clock come from
// the backend.
#include "kit/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/internal/backend.h"

namespace {

constexpr int kPathSize = 260;

char programFolder[4096];  // with a trailing "/", set by InitProgramFolder
char pathBuffer[kPathSize];
char documentsBuffer[4096];

const char *ProgramFolder() {
  if (!programFolder[0]) SystemTools::InitProgramFolder();
  return programFolder;
}

// Appends `text` to the path buffer at `*length`, turning "\" into "/" and
// stopping one short of the end so the buffer always stays terminated.
void Append(int *length, const char *text) {
  for (; *text && *length < kPathSize - 1; ++text)
    pathBuffer[(*length)++] = *text == '\\' ? '/' : *text;
  pathBuffer[*length] = '\0';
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

// XDG_DOCUMENTS_DIR from the user-dirs.dirs file: a shell-style assignment
// whose quoted value is an absolute path or starts with $HOME.
std::string DocumentsFromUserDirs(const char *home) {
  std::string file;
  const char *config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/')
    file = std::string(config) + "/user-dirs.dirs";
  else if (home && home[0])
    file = std::string(home) + "/.config/user-dirs.dirs";
  else
    return "";

  FILE *in = std::fopen(file.c_str(), "r");
  if (!in) return "";
  std::string found;
  char line[4096];
  while (std::fgets(line, sizeof line, in)) {
    const char *p = line;
    while (*p == ' ' || *p == '\t') ++p;
    static const char kKey[] = "XDG_DOCUMENTS_DIR=";
    if (std::strncmp(p, kKey, sizeof kKey - 1) != 0) continue;
    p += sizeof kKey - 1;
    const bool quoted = *p == '"';
    if (quoted) ++p;
    std::string value;
    if (std::strncmp(p, "$HOME", 5) == 0 &&
        (p[5] == '/' || p[5] == '"' || p[5] == '\0' || p[5] == '\n')) {
      if (!home || !home[0]) continue;
      value = home;
      p += 5;
    }
    for (; *p && *p != '\n' && *p != '\r'; ++p) {
      if (quoted && *p == '"') break;
      if (quoted && *p == '\\' && p[1]) ++p;  // \" and \\ inside quotes
      value += *p;
    }
    if (!value.empty() && value[0] == '/') found = value;  // a later line wins, as in the shell
  }
  std::fclose(in);
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  return found;
}

// Makes a rename in the folder of `path` survive a power cut.
void SyncFolderOf(const char *path) {
  std::string folder = path;
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos)
    folder = ".";
  else
    folder.resize(slash == 0 ? 1 : slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes, flushes and syncs the bytes to a new file; removes it on failure.
bool WriteWholeFile(const char *path, const void *bytes, size_t size) {
  FILE *file = std::fopen(path, "wb");
  if (!file) return false;
  bool written = std::fwrite(bytes, 1, size, file) == size;
  written = std::fflush(file) == 0 && written;
  written = fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (!written) std::remove(path);
  return written;
}

}  // namespace

namespace SystemTools {

void InitProgramFolder() {
  const char *folder = BackendProgramFolder();
  if (!folder) folder = "./";
  std::snprintf(programFolder, sizeof programFolder, "%s", folder);
  const size_t length = std::strlen(programFolder);
  if (length == 0 || (programFolder[length - 1] != '/' && length + 1 < sizeof programFolder)) {
    programFolder[length] = '/';
    programFolder[length + 1] = '\0';
  }
}

const char *MakeFilePath(const char *path) {
  if (!path) path = "";
  int length = 0;
  pathBuffer[0] = '\0';
  if (path[0] == '/') {  // already absolute on this platform
    Append(&length, path);
    return pathBuffer;
  }
  if (path[0] == '\\' || path[0] == ':') ++path;
  if (path[0] && path[1] == ':') {  // a drive-like path is taken as it stands
    Append(&length, path);
    return pathBuffer;
  }
  Append(&length, ProgramFolder());
  Append(&length, path);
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

bool SaveFileAtomically(const char *path, const void *bytes, size_t size) {
  const std::string tempPath = std::string(path) + ".tmp";
  if (!WriteWholeFile(tempPath.c_str(), bytes, size)) return false;
  if (std::rename(tempPath.c_str(), path) != 0) {
    std::remove(tempPath.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

}  // namespace SystemTools
