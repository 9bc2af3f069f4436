// Runs a built program as a process of its own with the standard streams a test needs:
// the input from bytes, the output captured, sent to a full device or into a pipe whose
// reader has gone, and standard error captured.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

enum class ProcessOutput {
  CAPTURED,
  FULL_DEVICE,  // /dev/full: every write fails with ENOSPC
  UNREAD_PIPE,  // a pipe whose read end was closed before the program started: EPIPE
};

struct ProcessRun {
  int status = -1;  // the exit status, or 128 + the signal's number when one ended it
  std::string out;  // empty unless the output was captured
  std::string err;
};

// Waits for the child `pid` to end: its exit status, or 128 + the signal's number when one
// ended it.
int wait_for_exit(pid_t pid);

// `argv[0]` is the program's path; the process runs in the current directory.
ProcessRun run_process(const std::vector<std::string>& argv, const std::string& input,
                       ProcessOutput output = ProcessOutput::CAPTURED);
