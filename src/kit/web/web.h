// What the browser's entry routine (web/main.cpp) tells the web kit beyond
// the kit's own interface: which file of the documents folder is the
// player's profile, and how the game writes it and reads it back, so the
// kit can keep it in local storage at the moments a browser tab needs and
// share it between two tabs; and which files of its folders (the replays)
// are still worth keeping.
#pragma once

// `file` is the profile's name in the documents folder. `save` writes the
// game's profile to it, `load` reads it back into the game. The kit runs
// `save` (once the game has flipped its first frame, so after the profile
// was read) when the page is hidden or closed and whenever the game says
// its saved state changed (SystemTools::SavedStateChanged), then keeps the
// file in local storage merged with what another tab stored meanwhile; it
// runs `load` when that merge (or, as the page comes back into view,
// another tab's save) changed the profile. Null routines for none.
void WebKeepProfile(const char *file, void (*save)(), void (*load)());

// `wanted` says whether a file of a folder of the documents folder
// ("replays/score-3000-wave-5.qbreplay") still belongs in local storage; the
// kit asks it at each save, after the profile was merged with another tab's,
// and removes the keys of the files it refuses. Null keeps them all.
void WebKeepFiles(bool (*wanted)(const char *name));
