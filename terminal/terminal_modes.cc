// Terminal modes and their restore, also from atexit and fatal-signal handlers.
#include "terminal/terminal_modes.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "terminal/terminal_output.h"

namespace {

termios found_modes;
int modes_fd = -1;
volatile sig_atomic_t modes_saved = 0;
int reset_fd = -1;
bool at_exit_registered = false;

// How long the last resort's reset waits for a terminal that does not take it at once.
constexpr long long RESET_WAIT_MS = 1000;

// Until the screen's own reset is prepared: default colours, the cursor shown, a new line.
constexpr char PLAIN_RESET[] = "\x1b[0m\x1b[?25h\r\n";
// The reset the last resort writes, prepared before it is needed: a handler only reads
// the one in use, and a new one goes into the other buffer before it is put in use, so
// that a signal never finds one half written.
constexpr std::size_t RESET_ROOM = 64;
char resets[2][RESET_ROOM];
std::size_t reset_lengths[2] = {0, 0};
volatile sig_atomic_t reset_in_use = -1;  // -1: PLAIN_RESET

// The signals of a fault of the program itself. SIGQUIT, which also dumps core by default,
// is a break key.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int FATAL_COUNT = sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0];
struct sigaction found_fatal_actions[FATAL_COUNT];
bool fatal_armed = false;

// Room for the fatal-signal handler when the fault is an overflow of the stack itself.
constexpr std::size_t ALTERNATE_STACK_BYTES = 64 * 1024;
alignas(16) char alternate_stack[ALTERNATE_STACK_BYTES];

// The milliseconds of the monotonic clock; clock_gettime may be called in a handler.
long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Writes `length` bytes to `fd`, which is non-blocking. What the terminal does not take at
// once waits for it within RESET_WAIT_MS, and a terminal held with Ctrl-S is let go for it
// first, as the normal end lets it go: a crash, even one that comes while the end waits for
// a held terminal, leaves its colours and cursor given back.
void write_reset(int fd, const char* bytes, std::size_t length) {
  const long long deadline = now_ms() + RESET_WAIT_MS;
  bool let_go = false;
  std::size_t sent = 0;
  while (sent < length) {
    ssize_t put = write(fd, bytes + sent, length - sent);
    if (put > 0) {
      sent += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EINTR) return;
    if (!let_go) {
      let_go = true;
      let_go_of_held_terminal_fd(fd);
      continue;
    }
    const long long left = deadline - now_ms();
    if (left <= 0) return;
    pollfd ready{fd, POLLOUT, 0};
    poll(&ready, 1, static_cast<int>(left));
  }
}

// Only async-signal-safe calls: it also runs inside a fatal-signal handler. The reset waits
// only within a bound for a terminal that does not read.
void last_resort() {
  const int saved_errno = errno;
  restore_shared_output_flags();
  if (modes_saved != 0) tcsetattr(modes_fd, TCSANOW, &found_modes);
  if (reset_fd >= 0) {
    int flags = fcntl(reset_fd, F_GETFL);
    bool change = flags >= 0 && (flags & O_NONBLOCK) == 0;
    if (change) fcntl(reset_fd, F_SETFL, flags | O_NONBLOCK);
    const int in_use = reset_in_use;
    std::atomic_signal_fence(std::memory_order_acquire);
    if (in_use < 0) {
      write_reset(reset_fd, PLAIN_RESET, sizeof PLAIN_RESET - 1);
    } else {
      write_reset(reset_fd, resets[in_use], reset_lengths[in_use]);
    }
    if (change) fcntl(reset_fd, F_SETFL, flags);
  }
  modes_saved = 0;
  reset_fd = -1;
  errno = saved_errno;
}

void at_exit() { last_resort(); }

// A fault of the instruction that raised it, which comes again when the handler returns:
// every code of SIGSEGV but the asynchronous tag and memory checks (and the kernel's own,
// a protection fault), of SIGBUS the bad address and the memory error that needs action,
// every code of SIGFPE and SIGILL. Not a trap, a system call refused, a memory error
// reported early (BUS_MCEERR_AO), nor a signal sent by anyone (kill, sigqueue, tgkill,
// abort: a code of 0 or below).
bool fault_repeats(int signal_number, int code) {
  if (code <= 0) return false;
  switch (signal_number) {
    case SIGSEGV:
      return code == SI_KERNEL ||
             (code < SI_KERNEL && code != SEGV_MTEAERR && code != SEGV_ADIDERR);
    case SIGBUS:
      return code == BUS_ADRALN || code == BUS_ADRERR || code == BUS_OBJERR ||
             code == BUS_MCEERR_AR;
    case SIGFPE:
    case SIGILL:
      return code < SI_KERNEL;
    default:
      return false;
  }
}

// A fault that repeats goes on to whoever had the signal before (the default action, or
// a sanitizer's report in a checked build): it comes again when this handler returns.
// Any other crash signal is raised again at once with the default action, so that the
// run never goes on after the terminal was given back and the program dies of it: there
// is no fault of an instruction to report.
void on_fatal(int signal_number, siginfo_t* info, void*) {
  last_resort();
  const bool repeats = info != nullptr && fault_repeats(signal_number, info->si_code);
  for (int i = 0; i < FATAL_COUNT; ++i) {
    if (FATAL_SIGNALS[i] != signal_number) continue;
    struct sigaction action = found_fatal_actions[i];
    if (!repeats) {
      action = {};
      action.sa_handler = SIG_DFL;
    }
    sigaction(signal_number, &action, nullptr);
  }
  if (!repeats) raise(signal_number);
}

// A stack of its own for the handler, unless one is there already (a sanitizer's).
void make_alternate_stack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t ours{};
  ours.ss_sp = alternate_stack;
  ours.ss_size = sizeof alternate_stack;
  sigaltstack(&ours, nullptr);
}

void arm_fatal_signals() {
  if (fatal_armed) return;
  make_alternate_stack();
  for (int i = 0; i < FATAL_COUNT; ++i) {
    sigaction(FATAL_SIGNALS[i], nullptr, &found_fatal_actions[i]);
    // One ignored from the start stays ignored (a fault is fatal all the same).
    if ((found_fatal_actions[i].sa_flags & SA_SIGINFO) == 0 &&
        found_fatal_actions[i].sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_sigaction = on_fatal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(FATAL_SIGNALS[i], &action, nullptr);
  }
  fatal_armed = true;
}

void disarm_fatal_signals() {
  if (!fatal_armed) return;
  for (int i = 0; i < FATAL_COUNT; ++i)
    sigaction(FATAL_SIGNALS[i], &found_fatal_actions[i], nullptr);
  fatal_armed = false;
}

}  // namespace

bool save_terminal_modes(int fd) {
  if (tcgetattr(fd, &found_modes) != 0) return false;
  modes_fd = fd;
  modes_saved = 1;
  return true;
}

void enter_program_modes() {
  if (modes_saved == 0) return;
  termios modes = found_modes;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_lflag |= ISIG;
  // Ctrl-S and Ctrl-Q are keys of the line like any other control code; left to flow
  // control they would be swallowed and Ctrl-S would freeze the display.
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(modes_fd, TCSANOW, &modes);
}

void restore_terminal_modes() {
  if (modes_saved != 0) tcsetattr(modes_fd, TCSANOW, &found_modes);
}

void forget_terminal_modes() {
  modes_saved = 0;
  reset_fd = -1;
  reset_in_use = -1;
  disarm_fatal_signals();
}

void arm_last_resort_restore(int output_fd) {
  reset_fd = output_fd;
  if (!at_exit_registered) {
    std::atexit(at_exit);
    at_exit_registered = true;
  }
  arm_fatal_signals();
}

void prepare_last_resort_reset(std::string_view bytes) {
  if (bytes.size() > RESET_ROOM) return;
  const int next = reset_in_use == 0 ? 1 : 0;
  std::memcpy(resets[next], bytes.data(), bytes.size());
  reset_lengths[next] = bytes.size();
  std::atomic_signal_fence(std::memory_order_release);
  reset_in_use = next;
}
