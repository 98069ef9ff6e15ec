// The documents folder kept in the browser's local storage: each file of it
// one key ("quilbara:" and its name), its bytes as hexadecimal text. Put
// back into the (in-memory) folder when the window is made, before the menu
// reads the profile; written back when the game ends, and when the page is
// hidden or closed after running the save the entry routine gave
// (WebSaveWhenHidden): a tab is mostly closed rather than quit.
#include <dirent.h>
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/internal/decode_pcm.h"
#include "kit/internal/web_window.h"
#include "kit/system.h"
#include "kit/web/web.h"

namespace {

void (*saveWhenHidden)() = nullptr;

constexpr size_t kLargestKept = 64 * 1024;  // the profile is 56 bytes

std::string Folder() {
  std::string folder = SystemTools::DocumentsFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// clang-format off
EM_JS(void, WebStoragePut, (const char *name, const uint8_t *bytes, int size), {
  let text = "";
  for (let i = 0; i < size; i++) text += (HEAPU8[bytes + i] | 256).toString(16).slice(1);
  try {
    localStorage.setItem("quilbara:" + UTF8ToString(name), text);
  } catch (e) {
    // Storage full or refused (a private window): the game goes on unsaved.
  }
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

void WebStorageRestore() { WebStorageEach(Folder().c_str()); }

void WebStorageSave() {
  const std::string folder = Folder();
  DIR *dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent *entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // A save interrupted half-way leaves a ".tmp": not the file.
    if (name == "." || name == ".." || (name.size() > 4 && name.substr(name.size() - 4) == ".tmp"))
      continue;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile((folder + name).c_str(), &bytes) || bytes.size() > kLargestKept) continue;
    WebStoragePut(name.c_str(), bytes.data(), int(bytes.size()));
  }
  closedir(dir);
}

void WebStoragePageHidden() {
  // Before the first flip the profile has not been read: a save then would
  // write the built-in table over the player's.
  if (!webWindow.created || !webWindow.flipped) return;
  if (saveWhenHidden) saveWhenHidden();
  WebStorageSave();
}

void WebSaveWhenHidden(void (*save)()) { saveWhenHidden = save; }
