// The processors a process may use follow its affinity mask, as taskset and cpusets set it.
#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

// In a child narrowed to the first `wanted` processors it may use, what usable_processors
// gives, or -1 when the mask cannot be narrowed so.
int usable_when_narrowed_to(int wanted) {
  pid_t child = fork();
  if (child == 0) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) _exit(255);
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    int kept = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && kept < wanted; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) {
        CPU_SET(cpu, &narrowed);
        ++kept;
      }
    }
    if (kept < wanted || sched_setaffinity(0, sizeof narrowed, &narrowed) != 0) _exit(255);
    _exit(static_cast<int>(usable_processors()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
  return code == 255 ? -1 : code;
}

TEST(Processors, FollowTheAffinityMask) {
  EXPECT_EQ(usable_when_narrowed_to(1), 1);
  if (usable_processors() < 2) GTEST_SKIP() << "this process may use one processor only";
  EXPECT_EQ(usable_when_narrowed_to(2), 2);
  EXPECT_LE(usable_processors(), std::thread::hardware_concurrency());
}

}  // namespace
