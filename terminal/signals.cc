// Signal handlers and the self-pipe that wakes the key wait.
#include "terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/console_device.h"
#include "errors/failures.h"
#include "run/break_key.h"

namespace {

volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t resumed = 0;
volatile sig_atomic_t resized = 0;
int wake_pipe[2] = {-1, -1};

constexpr int BREAK_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int HANDLED[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int HANDLED_COUNT = sizeof HANDLED / sizeof HANDLED[0];
struct sigaction found_actions[HANDLED_COUNT];
bool installed = false;

void wake() {
  int saved_errno = errno;
  if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], "", 1);
  errno = saved_errno;
}

// Ctrl-C ends the run with 130, a hang-up with 129, a terminate with 143, Ctrl-\ with 131.
void on_break(int signal_number) {
  request_break(EXIT_STATUS_SIGNAL_BASE + signal_number);
  wake();
}

void on_stop(int) {
  stop_requested = 1;
  notice_next_change();
  wake();
}

void on_continue(int) {
  resumed = 1;
  notice_next_change();
  wake();
}

void on_resize(int) {
  resized = 1;
  notice_next_change();
  wake();
}

// A break or stop signal that whoever started the program ignores (nohup, a background
// job of a script) stays ignored, as that caller asked.
bool stays_ignored(int signal_number, const struct sigaction& found) {
  return found.sa_handler == SIG_IGN && signal_number != SIGCONT && signal_number != SIGWINCH;
}

void handle(int signal_number, void (*handler)(int), struct sigaction* found) {
  sigaction(signal_number, nullptr, found);
  if (stays_ignored(signal_number, *found)) return;
  struct sigaction action {};
  action.sa_handler = handler;
  // One handler at a time: of two break signals close together, the first one counts.
  sigemptyset(&action.sa_mask);
  for (int other : HANDLED) sigaddset(&action.sa_mask, other);
  action.sa_flags = 0;  // no SA_RESTART: a wait returns at once
  sigaction(signal_number, &action, found);
}

bool take(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

bool install_console_signals() {
  if (installed) return true;
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  stop_requested = 0;
  resumed = 0;
  resized = 0;
  for (int i = 0; i < HANDLED_COUNT; ++i) {
    int s = HANDLED[i];
    bool is_break = false;
    for (int b : BREAK_SIGNALS) is_break = is_break || b == s;
    void (*handler)(int) = is_break       ? on_break
                           : s == SIGTSTP ? on_stop
                           : s == SIGCONT ? on_continue
                                          : on_resize;
    handle(s, handler, &found_actions[i]);
  }
  installed = true;
  return true;
}

void remove_console_signals() {
  if (!installed) return;
  for (int i = 0; i < HANDLED_COUNT; ++i) sigaction(HANDLED[i], &found_actions[i], nullptr);
  close(wake_pipe[0]);
  close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
  installed = false;
}

int signal_wake_fd() { return wake_pipe[0]; }

void drain_signal_wakes() {
  char buffer[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

bool signal_events_pending() { return (stop_requested | resumed | resized) != 0; }
bool take_stop_request() { return take(stop_requested); }
bool take_resume() { return take(resumed); }
bool take_resize() { return take(resized); }

// SIGTSTP is discarded in an orphaned process group; SIGSTOP never is.
void stop_this_process() { raise(SIGSTOP); }
