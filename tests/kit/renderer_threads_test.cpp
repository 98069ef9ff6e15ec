// The software renderer's worker count the kit asks for on machines of
// every size: all of a small machine's cores, the cap on a large one.
#include <gtest/gtest.h>

#include "kit/internal/renderer_threads.h"

namespace {

TEST(RendererThreads, CappedOnlyWhereThereAreMoreCores) {
  struct Case {
    int cores, asked;  // 0: llvmpipe keeps its own count, one a core
  } cases[] = {{1, 0}, {2, 0}, {4, 0}, {8, 0}, {9, 8}, {15, 8}, {64, 8}};
  for (const Case &c : cases) EXPECT_EQ(SoftwareRendererThreads(c.cores), c.asked) << c.cores;
}

}  // namespace
