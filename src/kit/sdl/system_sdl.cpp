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
