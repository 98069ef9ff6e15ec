// The documents folder kept in the browser's local storage: each file of it,
// and each file of a folder in it (the replays), one key ("quilbara:" and its
// name, "quilbara:replays/last.qbreplay"), its bytes as hexadecimal text. Put
// back into the (in-memory) folder when the window is made, before the menu
// reads the profile; written back when the game ends, when the page is
// hidden or closed, and when the game says its saved state changed (a tab
// is often killed without a word, so quit is not the moment to count on).
//
// A key is outside input: only names of the folder's own form become files
// (stored_names.h), so no key can make the game write outside its folder.
//
// The quota (a few megabytes for the page's address, and the hex text takes
// twice the bytes): a replay is a few kilobytes, at most 256 KiB, and at most
// seven are kept. The profile goes first and never gives way: when storage
// refuses it, the stored files of folders are dropped one at a time until it
// fits (they stay in the folder for this visit and are tried again at the
// next save). A file storage refuses loses its key, so an older copy is
// never shown as it later. A file the game removed (a row pushed out of the
// table) loses its key too, and so does one the game no longer wants (the
// routine given to WebKeepFiles).
//
// Two tabs on one profile: the profile is merged with what storage holds
// before it is written (profile_merge.cpp), and a tab that comes back into
// view takes up what another tab saved meanwhile: its profile, and the files
// of folders that this tab lacks. A tab removes only the keys of files it
// had itself, so it never throws away another tab's replay. A storage that
// refuses a save (full, blocked, a private window) is told to the page, once
// for the profile and once for the other files.
#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/internal/decode_pcm.h"
#include "kit/internal/profile_merge.h"
#include "kit/internal/stored_names.h"
#include "kit/internal/web_window.h"
#include "kit/system.h"
#include "kit/web/web.h"

namespace {

const char *profileFile = nullptr;  // the profile's name in the folder; null for none
void (*profileSave)() = nullptr;
void (*profileLoad)() = nullptr;
bool (*fileWanted)(const char *name) = nullptr;  // null: every file of a folder is kept

// The profile as this tab last read it from storage or wrote it there; a
// stored profile that differs from it is another tab's save.
uint8_t knownProfile[kMergedProfileBytes];
bool profileKnown = false;
bool profileRefusedTold = false;  // the page has said that the profile's save was refused
bool fileRefusedTold = false;     // ... and that a replay's was

// The largest file kept: a replay at its largest (the profile is 56 bytes).
constexpr size_t kLargestKept = 256 * 1024;
uint8_t fileBytes[kLargestKept];  // a stored file on its way into the folder

// The names of the folders' files this tab restored or stored: one of them
// gone from the folder has its key removed. Another tab's, never had here,
// are left alone. Full, a name is not remembered (its key then stays).
constexpr int kHadNames = 32;
constexpr int kNameBytes = 160;
char had[kHadNames][kNameBytes];
int hadCount = 0;

// The names storage holds, each ended by a newline.
char storedNames[16384];

std::string Folder() {
  std::string folder = SystemTools::DocumentsFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

int HadIndex(const char *name) {
  for (int i = 0; i < hadCount; i++)
    if (std::strcmp(had[i], name) == 0) return i;
  return -1;
}

void Remember(const char *name) {
  if (HadIndex(name) >= 0 || hadCount == kHadNames || std::strlen(name) >= kNameBytes) return;
  std::snprintf(had[hadCount++], kNameBytes, "%s", name);
}

void Forget(const char *name) {
  const int i = HadIndex(name);
  if (i < 0) return;
  std::memcpy(had[i], had[--hadCount], kNameBytes);
}

bool IsFile(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// clang-format off
EM_JS(int, WebStoragePut, (const char *name, const uint8_t *bytes, int size), {
  let text = "";
  for (let i = 0; i < size; i++) text += (HEAPU8[bytes + i] | 256).toString(16).slice(1);
  try {
    localStorage.setItem("quilbara:" + UTF8ToString(name), text);
    return 1;
  } catch (e) {
    return 0;  // storage full, blocked or refused (a private window)
  }
});
// clang-format on

// The stored bytes of one file into `into`: how many, or -1 when storage
// has none (or none that reads as bytes, or more than `capacity`).
// clang-format off
EM_JS(int, WebStorageGet, (const char *name, uint8_t *into, int capacity), {
  let text = null;
  try {
    text = localStorage.getItem("quilbara:" + UTF8ToString(name));
  } catch (e) {
    return -1;
  }
  if (text === null || !/^[0-9a-f]*$/.test(text) || text.length % 2 || text.length / 2 > capacity)
    return -1;
  for (let i = 0; i < text.length / 2; i++) HEAPU8[into + i] = parseInt(text.substr(2 * i, 2), 16);
  return text.length / 2;
});
// clang-format on

// clang-format off
EM_JS(void, WebStorageRemove, (const char *name), {
  try {
    localStorage.removeItem("quilbara:" + UTF8ToString(name));
  } catch (e) {
  }
});
// clang-format on

// The names of the game's keys into `into`, each ended by a newline (names
// that are not plain printable ASCII are passed over: no file has one).
// clang-format off
EM_JS(void, WebStorageNames, (char *into, int capacity), {
  let names = "";
  try {
    for (let i = 0; i < localStorage.length; i++) {
      const key = localStorage.key(i);
      if (key.startsWith("quilbara:") && /^[\x21-\x7e]+$/.test(key.slice(9)) &&
          names.length + key.length - 8 < capacity)
        names += key.slice(9) + "\n";
    }
  } catch (e) {
  }
  for (let i = 0; i < names.length; i++) HEAPU8[into + i] = names.charCodeAt(i);
  HEAPU8[into + names.length] = 0;
});
// clang-format on

// clang-format off
EM_JS(void, WebPageSaveRefused, (const char *what), {
  if (typeof Module.onSaveRefused === "function") Module.onSaveRefused(UTF8ToString(what));
});
// clang-format on

namespace {

bool IsProfile(const std::string &name) { return profileFile && name == profileFile; }

// Calls `each` with every name storage holds.
template <typename Each>
void EachStoredName(Each each) {
  WebStorageNames(storedNames, sizeof storedNames);
  std::vector<std::string> names;
  for (char *at = storedNames; char *end = std::strchr(at, '\n'); at = end + 1)
    names.emplace_back(at, end);
  for (const std::string &name : names) each(name.c_str());
}

// The stored profile, when storage holds one of the right size.
bool StoredProfile(uint8_t bytes[kMergedProfileBytes]) {
  return profileFile &&
         WebStorageGet(profileFile, bytes, kMergedProfileBytes) == kMergedProfileBytes;
}

bool WriteFile(const std::string &path, const uint8_t *bytes, size_t size) {
  return SystemTools::SaveFileAtomically(path.c_str(), bytes, size);
}

// A stored file into the folder (and its folder made), when its name is one
// a file may have; `onlyMissing`: a file the folder holds already stays.
void RestoreFile(const std::string &folder, const char *name, bool onlyMissing) {
  if (!StoredNameAllowed(name)) return;
  const std::string path = folder + name;
  if (onlyMissing && IsFile(path)) return;
  const int size = WebStorageGet(name, fileBytes, int(sizeof fileBytes));
  if (size < 0) return;
  const int sub = StoredNameFolderLength(name);
  if (sub) mkdir((folder + std::string(name, size_t(sub))).c_str(), 0755);
  if (!WriteFile(path, fileBytes, size_t(size))) return;
  if (sub) Remember(name);
}

// The profile into storage; the folders' stored files give way to it.
void PutProfile(const uint8_t *bytes, size_t size) {
  if (WebStoragePut(profileFile, bytes, int(size))) return;
  bool kept = false;
  EachStoredName([&](const char *name) {
    if (kept || !StoredNameFolderLength(name)) return;
    WebStorageRemove(name);
    kept = WebStoragePut(profileFile, bytes, int(size));
  });
  if (kept || profileRefusedTold) return;
  WebPageSaveRefused("profile");
  profileRefusedTold = true;
}

// A file other than the profile into storage; refused, its key goes, so no
// older copy of it is taken for it later.
void PutFile(const std::string &name, const uint8_t *bytes, size_t size) {
  if (WebStoragePut(name.c_str(), bytes, int(size))) {
    if (StoredNameFolderLength(name.c_str())) Remember(name.c_str());
    return;
  }
  WebStorageRemove(name.c_str());
  // The word on the profile matters more and stays.
  if (fileRefusedTold || profileRefusedTold) return;
  WebPageSaveRefused("file");
  fileRefusedTold = true;
}

// The profile's file into storage, merged with another tab's save; the
// game reads the merge back when it brought anything new.
void SaveProfile(const std::string &path, std::vector<uint8_t> *bytes) {
  uint8_t stored[kMergedProfileBytes];
  if (bytes->size() == size_t(kMergedProfileBytes) && StoredProfile(stored) &&
      !(profileKnown && std::memcmp(stored, knownProfile, sizeof stored) == 0)) {
    uint8_t merged[kMergedProfileBytes];
    ProfileMerge(bytes->data(), stored, profileKnown ? knownProfile : nullptr, bytes->data(),
                 merged);
    if (std::memcmp(merged, bytes->data(), sizeof merged) != 0) {
      bytes->assign(merged, merged + sizeof merged);
      if (WriteFile(path, merged, sizeof merged) && profileLoad) profileLoad();
    }
  }
  PutProfile(bytes->data(), bytes->size());
  if (bytes->size() == size_t(kMergedProfileBytes)) {
    std::memcpy(knownProfile, bytes->data(), sizeof knownProfile);
    profileKnown = true;
  }
}

bool Wanted(const char *name) { return !fileWanted || fileWanted(name); }

// Every regular file of `folder` + `sub` (sub "" or "name/"): its name from
// the documents folder, and whether it is a folder one level down.
template <typename Each>
void EachFile(const std::string &folder, const std::string &sub, Each each) {
  DIR *dir = opendir((folder + sub).c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent *entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  for (const std::string &name : names) {
    // A save interrupted half-way leaves a ".tmp": not the file.
    if (name == "." || name == ".." || name.find(".tmp") != std::string::npos) continue;
    struct stat info;
    if (stat((folder + sub + name).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode) && sub.empty())
      EachFile(folder, name + "/", each);
    else if (S_ISREG(info.st_mode))
      each(sub + name);
  }
}

}  // namespace

void WebStorageRestore() {
  // Emscripten's file system starts with a umask of 0777: a profile made
  // with it would have mode 0, and neither the game nor this save could
  // read it again. Files here get the usual modes.
  umask(022);
  const std::string folder = Folder();
  EachStoredName([&](const char *name) { RestoreFile(folder, name, false); });
  profileKnown = StoredProfile(knownProfile);
}

void WebStorageSave() {
  const std::string folder = Folder();
  // The profile first: it may bring another tab's table, which says which
  // replays are still wanted.
  std::vector<uint8_t> bytes;
  if (profileFile && ReadWholeFile((folder + profileFile).c_str(), &bytes) &&
      bytes.size() <= kLargestKept)
    SaveProfile(folder + profileFile, &bytes);
  EachFile(folder, "", [&](const std::string &name) {
    if (IsProfile(name) || !StoredNameAllowed(name.c_str())) return;
    if (StoredNameFolderLength(name.c_str()) && !Wanted(name.c_str())) return;
    if (!ReadWholeFile((folder + name).c_str(), &bytes) || bytes.size() > kLargestKept) return;
    PutFile(name, bytes.data(), bytes.size());
  });
  // The keys of files the game removed, or no longer wants.
  EachStoredName([&](const char *name) {
    if (!StoredNameFolderLength(name)) return;
    const bool gone = HadIndex(name) >= 0 && !IsFile(folder + name);
    if (!gone && Wanted(name)) return;
    WebStorageRemove(name);
    Forget(name);
  });
}

// Before the first flip the profile has not been read: a save then would
// write the built-in table over the player's.
static bool GameHoldsProfile() { return webWindow.created && webWindow.flipped; }

void WebStoragePageHidden() {
  if (!GameHoldsProfile()) return;
  if (profileSave) profileSave();
  WebStorageSave();
}

void WebStoragePageShown() {
  if (!GameHoldsProfile()) return;
  // The replays another tab kept meanwhile.
  const std::string folder = Folder();
  EachStoredName([&](const char *name) {
    if (StoredNameFolderLength(name)) RestoreFile(folder, name, true);
  });
  uint8_t stored[kMergedProfileBytes];
  if (!StoredProfile(stored)) return;
  if (profileKnown && std::memcmp(stored, knownProfile, sizeof stored) == 0) return;
  // Another tab saved while this one was away: its levels, both tables.
  if (profileSave) profileSave();
  const std::string path = folder + profileFile;
  std::vector<uint8_t> ours;
  uint8_t merged[kMergedProfileBytes];
  if (ReadWholeFile(path.c_str(), &ours) && ours.size() == size_t(kMergedProfileBytes))
    ProfileMerge(ours.data(), stored, profileKnown ? knownProfile : nullptr, stored, merged);
  else
    std::memcpy(merged, stored, sizeof merged);
  if (!WriteFile(path, merged, sizeof merged)) return;
  if (std::memcmp(merged, stored, sizeof merged) != 0) PutProfile(merged, sizeof merged);
  std::memcpy(knownProfile, merged, sizeof knownProfile);
  profileKnown = true;
  if (profileLoad) profileLoad();
}

void WebKeepProfile(const char *file, void (*save)(), void (*load)()) {
  profileFile = file;
  profileSave = save;
  profileLoad = load;
}

void WebKeepFiles(bool (*wanted)(const char *name)) { fileWanted = wanted; }

namespace SystemTools {
// A tab may be closed or killed at any moment: what the player would hate
// to lose goes to storage now.
void SavedStateChanged() { WebStoragePageHidden(); }
}  // namespace SystemTools
