// The tracer of tests/support/traced_open.h, with ptrace: the child stops itself, and the
// tracer follows its system calls until the one it looks for.
#include "support/traced_open.h"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// The text at `address` in the traced process `child`, up to its zero byte.
std::string text_in(pid_t child, unsigned long long address) {
  std::string text;
  for (;;) {
    // PTRACE_PEEKDATA returns the word itself, so -1 can be data; only errno, cleared beforehand,
    // tells a failed read.
    errno = 0;
    long word = ptrace(PTRACE_PEEKDATA, child, address + text.size(), nullptr);
    if (errno != 0) return text;
    for (std::size_t i = 0; i < sizeof word; ++i) {
      char c = static_cast<char>((static_cast<unsigned long>(word) >> (8 * i)) & 0xFF);
      if (c == '\0') return text;
      text += c;
    }
  }
}

// Holds only at the entry stop, before the kernel has opened the file. The path is read last, for
// creating openat calls alone.
bool is_creating_open(pid_t child, const std::function<bool(const std::string&)>& matches) {
  __ptrace_syscall_info call{};
  return ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call) > 0 &&
         call.op == PTRACE_SYSCALL_INFO_ENTRY && call.entry.nr == SYS_openat &&
         (call.entry.args[2] & O_CREAT) != 0 && matches(text_in(child, call.entry.args[1]));
}

}  // namespace

TracedRun run_traced_at_creating_open(const std::function<bool(const std::string&)>& matches,
                                      const std::function<void(pid_t)>& act,
                                      const std::function<std::string()>& work) {
  TracedRun traced;
  int channel[2];
  if (pipe(channel) != 0) return {false, "no pipe", 0};
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
    // Halts the child until the tracer has set its options, so that the system calls of work are
    // followed from the first.
    raise(SIGSTOP);
    std::string result = work();
    _exit(write(channel[1], result.data(), result.size()) == static_cast<ssize_t>(result.size())
              ? 0
              : 1);
  }
  // While the parent held this write end open, the read loop below would never see the end of the
  // data.
  close(channel[1]);
  int status = 0;
  waitpid(child, &status, 0);
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int passed_on = 0;
  while (ptrace(PTRACE_SYSCALL, child, nullptr, passed_on) == 0 &&
         waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    passed_on = 0;
    // PTRACE_O_TRACESYSGOOD adds 0x80 to the SIGTRAP of a system-call stop, which tells it from a
    // signal sent to the child.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      passed_on = WSTOPSIG(status);  // a signal for the child: it gets it
      continue;
    }
    if (traced.acted || !is_creating_open(child, matches)) continue;
    // The child stays stopped while act runs, before its open takes effect; acted then keeps later
    // matches from calling act again.
    act(child);
    traced.acted = true;
  }
  char buffer[256];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) {
    traced.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(channel[0]);
  traced.wait_status = status;
  // If the stopped child is killed, PTRACE_SYSCALL can fail while status still holds the last
  // stop; this wait then fetches how the child ended.
  if (!WIFEXITED(status) && !WIFSIGNALED(status)) waitpid(child, &traced.wait_status, 0);
  return traced;
}
