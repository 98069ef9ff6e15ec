// The SDL backend's clock, program folder and (empty) sound notes.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "kit/internal/backend.h"
#include "kit/system.h"

// Only the replay trace records what the kit was asked to play.
void BackendNoteSound(const char *, const char *, int) {}

uint32_t BackendMilliseconds() { return SDL_GetTicks(); }

// The desktop saves when the program ends.
void SystemTools::SavedStateChanged() {}

const char *BackendProgramFolder() {
  static char folder[4096];
  if (folder[0]) return folder;
  char *base = SDL_GetBasePath();
  std::snprintf(folder, sizeof folder, "%s", base ? base : "./");
  SDL_free(base);
  const size_t length = std::strlen(folder);
  if (folder[length - 1] != '/' && length + 1 < sizeof folder) {
    folder[length] = '/';
    folder[length + 1] = '\0';
  }
  return folder;
}

// For sanitizer builds only (the hook is unused otherwise): libdbus, which
// SDL opens at video start-up, keeps a buffer it never frees when no display
// can be reached. That is the library's, not the game's, and must not fail
// the program's exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
