// Moving llvmpipe's workers between one core and all (internal/renderer_cores.h).
// Linux only: threads are found by name in /proc/self/task and moved with
// sched_setaffinity; elsewhere there is nothing to move.
#include "kit/internal/renderer_cores.h"

#ifdef __linux__
#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// llvmpipe names its workers "llvmpipe-N"; it starts at most 32 a context.
static constexpr int kMaxWorkers = 64;
static pid_t workers[kMaxWorkers];
static int workerCount;
// The cores the program was allowed at start, given back when spreading.
static cpu_set_t allowed;

bool RendererWorkersFind() {
  workerCount = 0;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  DIR *tasks = opendir("/proc/self/task");
  if (!tasks) return false;
  while (dirent *entry = readdir(tasks)) {
    char *end = nullptr;
    long tid = std::strtol(entry->d_name, &end, 10);
    if (tid <= 0 || *end != '\0' || workerCount == kMaxWorkers) continue;
    char path[64], name[32] = {};
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/comm", tid);
    FILE *comm = std::fopen(path, "r");
    if (!comm) continue;
    bool read = std::fgets(name, sizeof name, comm) != nullptr;
    std::fclose(comm);
    if (read && std::strncmp(name, "llvmpipe-", 9) == 0) workers[workerCount++] = pid_t(tid);
  }
  closedir(tasks);
  return workerCount > 0;
}

void RendererWorkersMove(CoresMove move) {
  if (move == CoresMove::kStay || workerCount == 0) return;
  const int here = sched_getcpu();
  if (move == CoresMove::kHold) {
    if (here < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(here, &one);
    for (int i = 0; i < workerCount; i++) sched_setaffinity(workers[i], sizeof one, &one);
    return;
  }
  // Given every core at once, workers asleep on one would wake there, all
  // on the same core, until the system's balancing moved them: the heavy
  // frame they were spread for would be filled one worker after another.
  // So each is first put on a core of its own (other than this thread's,
  // while there are others), then let go on all.
  int cores[CPU_SETSIZE], coreCount = 0;
  for (int c = 0; c < CPU_SETSIZE; c++) {
    if (CPU_ISSET(c, &allowed) && c != here) cores[coreCount++] = c;
  }
  for (int i = 0; i < workerCount; i++) {
    if (coreCount > 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cores[i % coreCount], &one);
      sched_setaffinity(workers[i], sizeof one, &one);
    }
    // A worker that has gone (the context was remade) is simply not moved.
    sched_setaffinity(workers[i], sizeof allowed, &allowed);
  }
}

#else

bool RendererWorkersFind() { return false; }
void RendererWorkersMove(CoresMove) {}

#endif
