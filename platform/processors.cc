// The count of usable processors from the affinity mask.
#include "platform/processors.h"

#include <sched.h>

#include <thread>

unsigned usable_processors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
  unsigned machine = std::thread::hardware_concurrency();
  return machine == 0 ? 1 : machine;
}
