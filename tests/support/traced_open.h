// A child process traced at its system calls: a test acts in the gap before the child's
// first creating open of a file, as another program or a signal could.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

struct TracedRun {
  bool acted = false;   // the child came to the open, and `act` ran
  std::string output;   // what the child's work returned, when it ended by itself
  int wait_status = 0;  // as waitpid gives it
};

// `work` run in a child that this process traces; `act(child)` runs when the child is
// about to make its first creating open (O_CREAT) of a file whose name `matches` takes.
TracedRun run_traced_at_creating_open(const std::function<bool(const std::string&)>& matches,
                                      const std::function<void(pid_t)>& act,
                                      const std::function<std::string()>& work);
