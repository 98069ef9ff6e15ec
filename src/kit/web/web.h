// What the browser's entry routine (web/main.cpp) tells the web kit beyond
// the kit's own interface: a browser tab is mostly closed, not quit, so the
// program's save runs also when the page is hidden or left.
#pragma once

// Run (once the game has flipped its first frame, so after the profile was
// read) when the page is hidden or closed; the documents folder then goes to
// the browser's local storage. Null for none.
void WebSaveWhenHidden(void (*save)());
