// Terminal modes and their restore, also from atexit and fatal-signal handlers.
#include "terminal/terminal_modes.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace {

termios found_modes;
int modes_fd = -1;
volatile sig_atomic_t modes_saved = 0;
int reset_fd = -1;
bool at_exit_registered = false;

constexpr char RESET[] = "\x1b[0m\x1b[?25h\r\n";
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int FATAL_COUNT = sizeof FATAL_SIGNALS / sizeof FATAL_SIGNALS[0];
struct sigaction found_fatal_actions[FATAL_COUNT];
bool fatal_armed = false;

// Only async-signal-safe calls: it also runs inside a fatal-signal handler.
void last_resort() {
  if (modes_saved == 0 && reset_fd < 0) return;
  if (modes_saved != 0) tcsetattr(modes_fd, TCSANOW, &found_modes);
  if (reset_fd >= 0) (void)!write(reset_fd, RESET, sizeof RESET - 1);
  modes_saved = 0;
  reset_fd = -1;
}

void at_exit() { last_resort(); }

void on_fatal(int signal_number, siginfo_t* info, void*) {
  last_resort();
  // Hand the signal to whoever had it before (the default action or a sanitizer): a
  // fault repeats when this handler returns, a sent signal is sent again.
  for (int i = 0; i < FATAL_COUNT; ++i) {
    if (FATAL_SIGNALS[i] == signal_number)
      sigaction(signal_number, &found_fatal_actions[i], nullptr);
  }
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

void arm_fatal_signals() {
  if (fatal_armed) return;
  for (int i = 0; i < FATAL_COUNT; ++i) {
    struct sigaction action {};
    action.sa_sigaction = on_fatal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(FATAL_SIGNALS[i], &action, &found_fatal_actions[i]);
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
