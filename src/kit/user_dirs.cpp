// The user-dirs.dirs reader: whole lines of the shell-sourced file, its
// quoting rules, and nothing taken that the shell would read otherwise.
#include "kit/internal/user_dirs.h"

#include <cstring>

namespace {

bool IsControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

// The value of one line after `XDG_DOCUMENTS_DIR=`, [p, end) without its
// newline. False when the line gives no folder.
bool ParseValue(const char *p, const char *end, const char *home, std::string *out) {
  std::string value;
  // $HOME counts only at the value's start and unescaped, as the folder's
  // root; any other unescaped $ would name a variable we do not know.
  auto TakeHome = [&](const char **at, bool quoted) {
    const char *q = *at;
    if (end - q < 5 || std::strncmp(q, "$HOME", 5) != 0) return false;
    const char next = q + 5 < end ? q[5] : '\0';
    if (!(next == '/' || next == '\0' || (quoted && next == '"'))) return false;
    if (!home || !home[0]) return false;
    value = home;
    *at = q + 5;
    return true;
  };

  if (p < end && *p == '"') {
    ++p;
    TakeHome(&p, true);
    bool closed = false;
    while (p < end) {
      char c = *p++;
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\') {
        if (p == end) return false;  // the shell would join the next line
        const char e = *p;
        if (e == '$' || e == '`' || e == '"' || e == '\\') {
          c = e;
          ++p;
        }
      } else if (c == '$' || c == '`') {
        return false;
      }
      if (IsControl(c)) return false;
      value += c;
    }
    if (!closed) return false;
  } else if (p < end && *p == '\'') {
    ++p;
    bool closed = false;
    while (p < end) {
      const char c = *p++;
      if (c == '\'') {
        closed = true;
        break;
      }
      if (IsControl(c)) return false;
      value += c;
    }
    if (!closed) return false;
  } else {
    TakeHome(&p, false);
    while (p < end && *p != ' ' && *p != '\t' && *p != '\r') {
      char c = *p++;
      if (c == '\\') {
        if (p == end) return false;
        c = *p++;
      } else if (c == '$' || c == '`' || c == '"' || c == '\'' || c == ';' || c == '&' ||
                 c == '|' || c == '<' || c == '>' || c == '(' || c == ')') {
        return false;
      }
      if (IsControl(c)) return false;
      value += c;
    }
  }
  // After the value: blanks, then nothing or a comment.
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
  if (p < end && *p != '#') return false;

  if (value.empty() || value[0] != '/') return false;
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  *out = value;
  return true;
}

}  // namespace

std::string UserDirsDocuments(const char *text, size_t size, const char *home) {
  static const char kKey[] = "XDG_DOCUMENTS_DIR=";
  const size_t keyLength = sizeof kKey - 1;
  std::string found;
  const char *end = text + size;
  for (const char *line = text; line < end;) {
    const char *lineEnd = static_cast<const char *>(std::memchr(line, '\n', end - line));
    if (!lineEnd) lineEnd = end;
    const char *p = line;
    line = lineEnd + 1;
    while (p < lineEnd && (*p == ' ' || *p == '\t')) ++p;
    if (static_cast<size_t>(lineEnd - p) < keyLength || std::memcmp(p, kKey, keyLength) != 0)
      continue;
    std::string value;
    if (ParseValue(p + keyLength, lineEnd, home, &value)) found = value;
  }
  return found;
}
