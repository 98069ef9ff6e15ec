// A counting operator new for the benchmarks that report allocations per
// frame. Replaces the program's global allocator, so include it in exactly
// one file of a benchmark program. Only calls made while benchCountingAllocations
// is set are counted.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// malloc and free behind the counting operators; GCC cannot pair them up
// with the replaced operators and warns of a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

static std::atomic<long> benchAllocations{0};
static bool benchCountingAllocations = false;

void *operator new(std::size_t size) {
  if (benchCountingAllocations) benchAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
