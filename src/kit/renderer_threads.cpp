// The software renderer's worker count (internal/renderer_threads.h).
#include "kit/internal/renderer_threads.h"

int SoftwareRendererThreads(int cores) {
  return cores > kSoftwareRendererThreads ? kSoftwareRendererThreads : 0;
}
