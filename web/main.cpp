// The game's entry in the browser: the shell's entry routine on the web kit,
// with the profile's save also run when the page is hidden or closed, since
// a browser tab is mostly closed, not quit.
#include "kit/web/web.h"
#include "shell/entry.h"
#include "shell/profile.h"

int main() {
  WebSaveWhenHidden(ProfileSave);
  return GameEntry();
}
