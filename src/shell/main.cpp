// The game's executable: the entry routine on the SDL kit.
#include "shell/entry.h"

int main() { return GameEntry(); }
