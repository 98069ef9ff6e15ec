// Two browser tabs playing on one profile: before a tab writes its profile
// to local storage it merges it with what storage holds now, so the later
// save never throws away the scores the other tab entered meanwhile. The
// profile's 56 bytes are fourteen little-endian integers: the two volume
// levels, five scores and the score that dropped off the table, then the
// six waves. Platform-free, so it is tested natively; the web kit's storage
// (storage_web.cpp) calls it. Kit-internal.
#pragma once

#include "kit/internal/kit_only.h"

#include <cstdint>

constexpr int kMergedProfileBytes = 56;

// The profile to store: the volume levels of `levels` (the saving tab's, or
// the stored ones when a tab takes up another tab's save) and the five best
// rows of `ours` and of `stored`, each (score, wave) row counted once when
// both tables hold it. `known` is what this tab last read from or wrote to
// storage (null when storage held nothing it could read): a row of the
// stored table that this tab already knew and has since let go (a reset of
// the table, a row pushed off by better scores) is not brought back. The
// slot below the fifth row holds the best row that did not fit, or ours'
// when that is better (or every row fits).
void ProfileMerge(const uint8_t ours[kMergedProfileBytes],
                  const uint8_t stored[kMergedProfileBytes], const uint8_t *known,
                  const uint8_t levels[kMergedProfileBytes], uint8_t merged[kMergedProfileBytes]);
