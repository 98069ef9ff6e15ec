// The replay script: "FRAME COMMAND ARGS" a line, '#' to the end of a line is
// a comment. Commands take effect at the start of frame FRAME, after FRAME
// flips; frame 0's at GameWindow::Create.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/headless/headless.h"
#include "kit/internal/headless_state.h"
#include "kit/internal/input_state.h"
#include "kit/internal/window_state.h"

enum ScriptKind : uint8_t {
  kCmdKeyDown,
  kCmdKeyUp,
  kCmdMouse,
  kCmdButtonDown,
  kCmdButtonUp,
  kCmdClose,
  kCmdFocusLost,
  kCmdFocusGained,
  kCmdClock,
};

struct ScriptCommand {
  int frame;
  int line;      // order inside a frame; 0 for the release half of a tap
  uint8_t kind;  // ScriptKind
  bool taken;    // already applied out of turn (a release taken by a key wait)
  int64_t a, b;  // key, or mouse x and y, or clock value
};

struct ScriptKeyName {
  const char *name;
  int key;
};

static const ScriptKeyName scriptKeys[] = {
    {"Left", kKeyLeft},   {"Up", kKeyUp},       {"Down", kKeyDown},   {"Right", kKeyRight},
    {"Space", kKeySpace}, {"Enter", kKeyEnter}, {"LCtrl", kKeyLCtrl}, {"Escape", kKeyEscape},
    {"P", kKeyP},         {"U", kKeyU},         {"Z", kKeyZ},
};

// Loaded once before the run; next is the first command not yet due.
static std::vector<ScriptCommand> commands;
static size_t next;

static bool SameWord(const std::string &a, const char *b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  }
  return true;
}

static bool ParseKey(const std::string &word, int64_t *key) {
  for (const ScriptKeyName &k : scriptKeys) {
    if (SameWord(word, k.name)) {
      *key = k.key;
      return true;
    }
  }
  return false;
}

static bool ParseNumber(const std::string &word, int64_t low, int64_t high, int64_t *value) {
  if (word.empty() || word.size() > 12) return false;
  size_t start = word[0] == '-' ? 1 : 0;
  if (start == word.size()) return false;
  for (size_t i = start; i < word.size(); i++) {
    if (!std::isdigit((unsigned char)word[i])) return false;
  }
  long long v = std::strtoll(word.c_str(), nullptr, 10);
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

// One line into zero, one or two commands; false with a reason when malformed.
static bool ParseLine(const std::string &text, int line, const char **reason) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace((unsigned char)text[i])) i++;
    size_t start = i;
    while (i < text.size() && !std::isspace((unsigned char)text[i])) i++;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  if (words.empty()) return true;

  int64_t frame;
  if (!ParseNumber(words[0], 0, 2000000000, &frame)) {
    *reason = "no frame number";
    return false;
  }
  if (words.size() < 2) {
    *reason = "no command";
    return false;
  }
  const std::string &verb = words[1];
  size_t argc = words.size() - 2;
  ScriptCommand c = {int(frame), line, 0, false, 0, 0};

  if (verb == "down" || verb == "up" || verb == "tap") {
    if (argc != 1 || !ParseKey(words[2], &c.a)) {
      *reason = "unknown key";
      return false;
    }
    c.kind = verb == "up" ? kCmdKeyUp : kCmdKeyDown;
    commands.push_back(c);
    if (verb == "tap") {
      if (frame >= 2000000000) {
        *reason = "frame out of range";
        commands.pop_back();
        return false;
      }
      ScriptCommand up = c;
      up.frame++;
      up.kind = kCmdKeyUp;
      // The release belongs to the tap of the frame before: a command
      // written for this frame comes after it and wins.
      up.line = 0;
      commands.push_back(up);
    }
    return true;
  }
  if (verb == "mouse") {
    if (argc != 2 || !ParseNumber(words[2], -100000, 100000, &c.a) ||
        !ParseNumber(words[3], -100000, 100000, &c.b)) {
      *reason = "mouse needs X Y";
      return false;
    }
    c.kind = kCmdMouse;
  } else if (verb == "button" && argc == 1 && (words[2] == "down" || words[2] == "up")) {
    c.kind = words[2] == "down" ? kCmdButtonDown : kCmdButtonUp;
  } else if (verb == "close" && argc == 0) {
    c.kind = kCmdClose;
  } else if (verb == "focus" && argc == 1 && (words[2] == "lost" || words[2] == "gained")) {
    c.kind = words[2] == "lost" ? kCmdFocusLost : kCmdFocusGained;
  } else if (verb == "clock" && argc == 1 && ParseNumber(words[2], 0, 0xFFFFFFFFll, &c.a)) {
    c.kind = kCmdClock;
  } else {
    *reason = "unknown command or arguments";
    return false;
  }
  commands.push_back(c);
  return true;
}

int HeadlessLoadScript(const char *text) {
  commands.clear();
  next = 0;
  int skipped = 0;
  int line = 0;
  const char *c = text ? text : "";
  while (*c) {
    const char *end = std::strchr(c, '\n');
    if (!end) end = c + std::strlen(c);
    line++;
    std::string whole(c, end);
    if (!whole.empty() && whole.back() == '\r') whole.pop_back();
    std::string body = whole.substr(0, whole.find('#'));
    const char *reason = "";
    if (!ParseLine(body, line, &reason)) {
      std::fprintf(stderr, "quilbara-replay: script line %d skipped (%s): %s\n", line, reason,
                   whole.c_str());
      skipped++;
    }
    c = *end ? end + 1 : end;
  }
  std::stable_sort(commands.begin(), commands.end(),
                   [](const ScriptCommand &x, const ScriptCommand &y) {
                     return x.frame != y.frame ? x.frame < y.frame : x.line < y.line;
                   });
  return skipped;
}

// Each command queues the message the SDL kit queues for its event, in
// script order: a key press with its key, and a message of another kind for
// a key release (with its key), a button press or release, focus lost or
// gained and the close box. The menu's callback settles its highlight on any
// message, so a test sees the menu as the player's window shows it.
static void Apply(const ScriptCommand &c) {
  switch (c.kind) {
    case kCmdKeyDown:
      inputState.keys[c.a] = true;
      EventQueuePush(KitEvent{kKitEventKeyDown, int(c.a)});
      break;
    case kCmdKeyUp:
      inputState.keys[c.a] = false;
      EventQueuePush(KitEvent{kKitEventOther, int(c.a)});
      break;
    case kCmdMouse:
      inputState.mouseX = int(c.a);
      inputState.mouseY = int(c.b);
      // As on the SDL kit: a motion message, sent when no other waits.
      MotionMessageWaiting();
      break;
    case kCmdButtonDown:
      inputState.mouseDown = true;
      EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
      break;
    case kCmdButtonUp:
      inputState.mouseDown = false;
      EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
      break;
    case kCmdClose:
      windowState.quitRequested = true;
      EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
      break;
    case kCmdFocusLost:
      headless.focused = false;
      EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
      break;
    case kCmdFocusGained:
      headless.focused = true;
      EventQueuePush(KitEvent{kKitEventOther, kKeyNone});
      break;
    case kCmdClock:
      headless.clockBase = uint32_t(c.a);
      headless.clockBaseFrame = headless.flips;
      break;
  }
}

void ScriptApplyUpTo(int frame) {
  while (next < commands.size() && commands[next].frame <= frame) {
    if (!commands[next].taken) Apply(commands[next]);
    next++;
  }
}

bool ScriptApplyNextFrame() {
  while (next < commands.size() && commands[next].taken) next++;
  if (next >= commands.size()) return false;
  ScriptApplyUpTo(commands[next].frame);
  return true;
}

bool ScriptTakeKeyUp(int key) {
  for (size_t i = next; i < commands.size(); i++) {
    ScriptCommand &c = commands[i];
    if (c.taken || c.kind != kCmdKeyUp || c.a != key) continue;
    Apply(c);
    c.taken = true;
    return true;
  }
  return false;
}
