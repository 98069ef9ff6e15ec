// The smart bomb: every arrived alien destroyed at once, for its points.
// The shell pickup sets it off.
#pragma once

void AliensDestroyAll();
