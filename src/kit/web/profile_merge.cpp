// The merge of a tab's profile with the one in local storage.
#include "kit/internal/profile_merge.h"

#include <cstring>

namespace {

constexpr int kRows = 5;  // rows shown; the sixth slot holds the one that dropped off

struct Row {
  int32_t score, wave;
};

int32_t Field(const uint8_t *bytes, int index) {
  uint32_t value = 0;
  for (int b = 0; b < 4; b++) value |= uint32_t(bytes[4 * index + b]) << (8 * b);
  return int32_t(value);
}

void SetField(uint8_t *bytes, int index, int32_t field) {
  const uint32_t value = uint32_t(field);
  for (int b = 0; b < 4; b++) bytes[4 * index + b] = uint8_t(value >> (8 * b));
}

Row RowOf(const uint8_t *bytes, int row) { return {Field(bytes, 2 + row), Field(bytes, 8 + row)}; }

bool Same(const Row &a, const Row &b) { return a.score == b.score && a.wave == b.wave; }

// Removes one row equal to `row` from list[0..*count), if there is one.
bool TakeOne(Row *list, int *count, const Row &row) {
  for (int i = 0; i < *count; i++) {
    if (!Same(list[i], row)) continue;
    list[i] = list[--*count];
    return true;
  }
  return false;
}

}  // namespace

void ProfileMerge(const uint8_t ours[kMergedProfileBytes],
                  const uint8_t stored[kMergedProfileBytes], const uint8_t *known,
                  const uint8_t levels[kMergedProfileBytes], uint8_t merged[kMergedProfileBytes]) {
  // The stored rows this tab has not seen: the other tab's new entries.
  Row theirs[kRows];
  int theirCount = 0;
  for (int i = 0; i < kRows; i++) theirs[theirCount++] = RowOf(stored, i);
  if (known) {
    for (int i = 0; i < kRows; i++) TakeOne(theirs, &theirCount, RowOf(known, i));
  }

  // Ours, then each of theirs that ours does not already hold.
  Row rows[2 * kRows];
  int count = 0;
  Row unmatched[kRows];
  int ourCount = 0;
  for (int i = 0; i < kRows; i++) rows[count++] = unmatched[ourCount++] = RowOf(ours, i);
  for (int i = 0; i < theirCount; i++)
    if (!TakeOne(unmatched, &ourCount, theirs[i])) rows[count++] = theirs[i];

  // Best first; an equal score keeps the order it came in (ours first, as
  // a later equal score goes below an earlier one).
  for (int i = 1; i < count; i++) {
    const Row row = rows[i];
    int j = i;
    for (; j > 0 && rows[j - 1].score < row.score; j--) rows[j] = rows[j - 1];
    rows[j] = row;
  }

  uint8_t out[kMergedProfileBytes];
  std::memcpy(out, ours, sizeof out);
  SetField(out, 0, Field(levels, 0));
  SetField(out, 1, Field(levels, 1));
  for (int i = 0; i < kRows; i++) {
    SetField(out, 2 + i, rows[i].score);
    SetField(out, 8 + i, rows[i].wave);
  }
  // What dropped off: the best row that did not fit, unless ours had
  // already dropped a better one.
  if (count > kRows && rows[kRows].score > Field(ours, 2 + kRows)) {
    SetField(out, 2 + kRows, rows[kRows].score);
    SetField(out, 8 + kRows, rows[kRows].wave);
  }
  std::memcpy(merged, out, sizeof out);
}
