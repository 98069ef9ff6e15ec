// The documents folder kept in the browser's local storage: each file of it
// one key ("quilbara:" and its name), its bytes as hexadecimal text. Put
// back into the (in-memory) folder when the window is made, before the menu
// reads the profile; written back when the game ends, when the page is
// hidden or closed, and when the game says its saved state changed (a tab
// is often killed without a word, so quit is not the moment to count on).
//
// Two tabs on one profile: the profile is merged with what storage holds
// before it is written (profile_merge.cpp), and a tab that comes back into
// view takes up what another tab saved meanwhile. A storage that refuses a
// save (full, blocked, a private window) is told to the page, once.
#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/internal/decode_pcm.h"
#include "kit/internal/profile_merge.h"
#include "kit/internal/web_window.h"
#include "kit/system.h"
#include "kit/web/web.h"

namespace {

const char *profileFile = nullptr;  // the profile's name in the folder; null for none
void (*profileSave)() = nullptr;
void (*profileLoad)() = nullptr;

// The profile as this tab last read it from storage or wrote it there; a
// stored profile that differs from it is another tab's save.
uint8_t knownProfile[kMergedProfileBytes];
bool profileKnown = false;
bool saveRefusedTold = false;  // the page has said that a save was refused

constexpr size_t kLargestKept = 64 * 1024;  // the profile is 56 bytes

std::string Folder() {
  std::string folder = SystemTools::DocumentsFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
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

// Writes every kept file into the folder.
// clang-format off
EM_JS(void, WebStorageEach, (const char *folder), {
  let keys = [];
  try {
    for (let i = 0; i < localStorage.length; i++) keys.push(localStorage.key(i));
  } catch (e) {
    return;
  }
  for (const key of keys) {
    if (!key.startsWith("quilbara:")) continue;
    const name = key.slice(9);
    const text = localStorage.getItem(key) || "";
    if (!/^[0-9a-f]*$/.test(text) || text.length % 2 || name.indexOf("/") >= 0) continue;
    const bytes = new Uint8Array(text.length / 2);
    for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(text.substr(2 * i, 2), 16);
    try {
      FS.writeFile(UTF8ToString(folder) + name, bytes);
    } catch (e) {
    }
  }
});
// clang-format on

// clang-format off
EM_JS(void, WebPageSaveRefused, (), {
  if (typeof Module.onSaveRefused === "function") Module.onSaveRefused();
});
// clang-format on

namespace {

bool IsProfile(const std::string &name) { return profileFile && name == profileFile; }

// The stored profile, when storage holds one of the right size.
bool StoredProfile(uint8_t bytes[kMergedProfileBytes]) {
  return profileFile &&
         WebStorageGet(profileFile, bytes, kMergedProfileBytes) == kMergedProfileBytes;
}

bool WriteFile(const std::string &path, const uint8_t *bytes, size_t size) {
  return SystemTools::SaveFileAtomically(path.c_str(), bytes, size);
}

void Put(const std::string &name, const uint8_t *bytes, size_t size) {
  if (WebStoragePut(name.c_str(), bytes, int(size))) return;
  if (!saveRefusedTold) WebPageSaveRefused();
  saveRefusedTold = true;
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
  Put(profileFile, bytes->data(), bytes->size());
  if (bytes->size() == size_t(kMergedProfileBytes)) {
    std::memcpy(knownProfile, bytes->data(), sizeof knownProfile);
    profileKnown = true;
  }
}

}  // namespace

void WebStorageRestore() {
  // Emscripten's file system starts with a umask of 0777: a profile made
  // with it would have mode 0, and neither the game nor this save could
  // read it again. Files here get the usual modes.
  umask(022);
  WebStorageEach(Folder().c_str());
  profileKnown = StoredProfile(knownProfile);
}

void WebStorageSave() {
  const std::string folder = Folder();
  DIR *dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent *entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // A save interrupted half-way leaves a ".tmp": not the file.
    if (name == "." || name == ".." || name.find(".tmp") != std::string::npos) continue;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile((folder + name).c_str(), &bytes) || bytes.size() > kLargestKept) continue;
    if (IsProfile(name))
      SaveProfile(folder + name, &bytes);
    else
      Put(name, bytes.data(), bytes.size());
  }
  closedir(dir);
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
  uint8_t stored[kMergedProfileBytes];
  if (!GameHoldsProfile() || !StoredProfile(stored)) return;
  if (profileKnown && std::memcmp(stored, knownProfile, sizeof stored) == 0) return;
  // Another tab saved while this one was away: its levels, both tables.
  if (profileSave) profileSave();
  const std::string path = Folder() + profileFile;
  std::vector<uint8_t> ours;
  uint8_t merged[kMergedProfileBytes];
  if (ReadWholeFile(path.c_str(), &ours) && ours.size() == size_t(kMergedProfileBytes))
    ProfileMerge(ours.data(), stored, profileKnown ? knownProfile : nullptr, stored, merged);
  else
    std::memcpy(merged, stored, sizeof merged);
  if (!WriteFile(path, merged, sizeof merged)) return;
  if (std::memcmp(merged, stored, sizeof merged) != 0) Put(profileFile, merged, sizeof merged);
  std::memcpy(knownProfile, merged, sizeof knownProfile);
  profileKnown = true;
  if (profileLoad) profileLoad();
}

void WebKeepProfile(const char *file, void (*save)(), void (*load)()) {
  profileFile = file;
  profileSave = save;
  profileLoad = load;
}

namespace SystemTools {
// A tab may be closed or killed at any moment: what the player would hate
// to lose goes to storage now.
void SavedStateChanged() { WebStoragePageHidden(); }
}  // namespace SystemTools
