// Terminal writes that never wait, and waits that end at a given moment.
#include "terminal/terminal_output.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "terminal/signals.h"

namespace {

// The shared descriptor a write has made non-blocking for its own duration, and the flags
// it had; -1 when none.
volatile sig_atomic_t changed_fd = -1;
volatile sig_atomic_t changed_flags = 0;

// A terminal said it takes more but took nothing (it had room for less than a character
// with its output processing): the next try comes a little later.
constexpr int RETRY_MS = 5;

int open_again(const char* name) {
  return open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

int milliseconds_until(TerminalClock::time_point deadline) {
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TerminalClock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(left.count());
}

// The controlling terminal opened through /dev/tty, which needs no permission on the
// terminal's own device (another user's after su), when it is the terminal behind
// `terminal_fd`; -1 when it is not or there is none.
int open_controlling_terminal(int terminal_fd) {
  struct stat shared {};
  if (fstat(terminal_fd, &shared) != 0 || !S_ISCHR(shared.st_mode)) return -1;
  int fd = open_again("/dev/tty");
  if (fd < 0) return -1;
  unsigned int device = 0;
  if (ioctl(fd, TIOCGDEV, &device) != 0 || static_cast<dev_t>(device) != shared.st_rdev) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TerminalOutput open_terminal_output(int terminal_fd) {
  // By its name, or else through the process's own link to it, which still leads there
  // where the name does not (a container without the terminal's device directory), or
  // else as the controlling terminal. Only a terminal that none of them reaches (another
  // user's that is not the controlling one) is written through the shared descriptor: job
  // control cannot stop the program inside one of its writes there.
  const char* name = ttyname(terminal_fd);
  int fd = name != nullptr ? open_again(name) : -1;
  if (fd < 0) {
    std::string link = "/proc/self/fd/" + std::to_string(terminal_fd);
    if (isatty(terminal_fd) != 0) fd = open_again(link.c_str());
  }
  if (fd < 0) fd = open_controlling_terminal(terminal_fd);
  if (fd < 0) return {terminal_fd, false, false};
  return {fd, true, false};
}

void close_terminal_output(TerminalOutput& out) {
  if (out.own) close(out.fd);
  out = {};
}

std::size_t write_now(TerminalOutput& out, std::string_view bytes) {
  if (out.gone || out.fd < 0) return bytes.size();
  int flags = out.own ? -1 : fcntl(out.fd, F_GETFL);
  const bool change = flags >= 0 && (flags & O_NONBLOCK) == 0;
  if (change) {
    // Noted first, so that a fatal signal in between still finds it.
    changed_flags = flags;
    changed_fd = out.fd;
    fcntl(out.fd, F_SETFL, flags | O_NONBLOCK);
  }
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t put = write(out.fd, bytes.data() + sent, bytes.size() - sent);
    if (put > 0) {
      sent += static_cast<std::size_t>(put);
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && errno == EAGAIN) {
      break;
    } else {
      out.gone = true;
      sent = bytes.size();
    }
  }
  if (change) {
    fcntl(out.fd, F_SETFL, flags);
    changed_fd = -1;
  }
  return sent;
}

bool write_by(TerminalOutput& out, std::string& bytes, TerminalClock::time_point deadline,
              int breaks_at_start) {
  const bool break_ends = breaks_at_start != NO_BREAK_ENDS_IT;
  bool said_ready = false;
  while (true) {
    const std::size_t before = bytes.size();
    bytes.erase(0, write_now(out, bytes));
    if (bytes.empty()) return true;
    if (break_ends && break_signals_caught() != breaks_at_start) return false;
    const int left = milliseconds_until(deadline);
    if (left == 0) return false;
    if (said_ready && bytes.size() == before) poll(nullptr, 0, RETRY_MS < left ? RETRY_MS : left);
    // The wake pipe ends the wait at a signal even when it comes just before the poll.
    pollfd fds[2] = {{out.fd, POLLOUT, 0}, {signal_wake_fd(), POLLIN, 0}};
    const int ready = poll(fds, 2, milliseconds_until(deadline));
    if (ready > 0 && fds[1].revents != 0) drain_signal_wakes();
    said_ready = ready > 0 && fds[0].revents != 0;
  }
}

bool let_go_of_held_terminal(const TerminalOutput& out) {
  return !out.gone && let_go_of_held_terminal_fd(out.fd);
}

bool let_go_of_held_terminal_fd(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0 || (modes.c_iflag & IXON) == 0) return false;
  // Suspending the output and restarting it starts the output that Ctrl-S stopped too, and
  // leaves the modes as they were. SIGTTOU blocked: a program in the background may do
  // this as well, without being stopped for it.
  sigset_t no_stop;
  sigset_t before;
  sigemptyset(&no_stop);
  sigaddset(&no_stop, SIGTTOU);
  sigprocmask(SIG_BLOCK, &no_stop, &before);
  tcflow(fd, TCOOFF);
  tcflow(fd, TCOON);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return true;
}

void restore_shared_output_flags() {
  int fd = changed_fd;
  if (fd < 0) return;
  fcntl(fd, F_SETFL, static_cast<int>(changed_flags));
  changed_fd = -1;
}
