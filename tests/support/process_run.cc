// A built program in a child process, its streams on temporary files and pipes.
#include "support/process_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Takes over `file` and closes it. The rewind is needed because the child wrote through the same
// open file, whose position it moved.
std::string read_back(std::FILE* file) {
  std::string bytes;
  std::rewind(file);
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, file)) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

[[noreturn]] void exec_child(const std::vector<std::string>& argv, int in, int out, int err) {
  // The copies made by dup2 stay open across execv, though `out` may be close-on-exec. Status 126
  // means a stream could not be set up, 127 that the program could not be started.
  if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
  signal(SIGPIPE, SIG_DFL);  // as a shell starts a program, whatever the test process does
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

int output_descriptor(ProcessOutput output, std::FILE* captured) {
  if (output == ProcessOutput::CAPTURED) return fileno(captured);
  if (output == ProcessOutput::FULL_DEVICE) return open("/dev/full", O_WRONLY | O_CLOEXEC);
  int unread[2];
  if (pipe2(unread, O_CLOEXEC) != 0) return -1;
  close(unread[0]);
  return unread[1];
}

}  // namespace

int wait_for_exit(pid_t pid) {
  int wait_status = 0;
  // -1 when waitpid itself fails; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
  if (waitpid(pid, &wait_status, 0) != pid) return -1;
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

ProcessRun run_process(const std::vector<std::string>& argv, const std::string& input,
                       ProcessOutput output) {
  ProcessRun run;
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  // The child reads the descriptor, not this buffer, so the bytes must be in the file and its
  // position at 0 before the fork.
  std::fflush(in);
  std::rewind(in);
  int out_fd = output_descriptor(output, out);
  pid_t child = fork();
  if (child == 0) exec_child(argv, fileno(in), out_fd, fileno(err));
  // A captured descriptor belongs to `out`, which read_back closes.
  if (output != ProcessOutput::CAPTURED) close(out_fd);
  if (child > 0) run.status = wait_for_exit(child);
  std::fclose(in);
  run.out = read_back(out);
  run.err = read_back(err);
  return run;
}
