// The window messages a kit hands the event callback for one input of each
// kind, in the order the inputs came: a press of Up and its release, a press
// and a release of the mouse button, the window losing and regaining focus,
// and the close box. The SDL kit's tests feed these as SDL events, the
// headless kit's as script commands; both must hand out the same messages,
// so that a replay shows the menu as a player's window does.
#pragma once

#include "kit/graphics.h"
#include "kit/input.h"

struct KitMessage {
  const char *input;
  int type;  // KitEvent::type
  int key;   // KitEvent::key
};

inline const KitMessage kMessagesForEachInput[] = {
    {"press of Up", kKitEventKeyDown, kKeyUp},  {"release of Up", kKitEventOther, kKeyUp},
    {"button press", kKitEventOther, kKeyNone}, {"button release", kKitEventOther, kKeyNone},
    {"focus lost", kKitEventOther, kKeyNone},   {"focus gained", kKitEventOther, kKeyNone},
    {"close box", kKitEventOther, kKeyNone},
};
