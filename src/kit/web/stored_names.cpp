/*
 * Decides whether a name may serve as a stored file's: a file part alone, or a folder and a file
 * joined by one slash, each part held to a length limit and a small character set.
 */
#include "kit/internal/stored_names.h"

#include <cstring>

namespace {

constexpr int kLongestPart = 64;

bool PartCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// One part of a name, from `from` for `length` characters.
bool PartAllowed(const char *from, int length) {
  if (length <= 0 || length > kLongestPart || from[0] == '.') return false;
  for (int i = 0; i < length; i++)
    if (!PartCharacter(from[i])) return false;
  return true;
}

}  // namespace

int StoredNameFolderLength(const char *name) {
  const char *slash = std::strchr(name, '/');
  return slash ? int(slash - name) : 0;
}

bool StoredNameAllowed(const char *name) {
  if (!name || std::strstr(name, ".tmp")) return false;
  const int folder = StoredNameFolderLength(name);
  // With no folder the whole name is checked, so "/x" fails on its slash, as "b/c" does in
  // "a/b/c".
  const char *file = folder ? name + folder + 1 : name;
  if (folder && !PartAllowed(name, folder)) return false;
  return PartAllowed(file, int(std::strlen(file)));
}
