// Signal handlers and the self-pipe that wakes the key wait.
#include "terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "errors/failures.h"
#include "run/break_key.h"
#include "screen/console_device.h"

namespace {

volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t resumed = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t breaks_caught = 0;
int wake_pipe[2] = {-1, -1};

enum class Role : unsigned char { BREAK, ENDING, STOP, RESUME, RESIZE };

// The signals that end a program by default without being a fault of it, other than the
// break signals: each ends the run in order, and its line names it. The real-time signals
// join them at installation.
constexpr int ENDING_SIGNALS[] = {
    SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

struct Watched {
  int number;
  Role role;
  bool installed;
  struct sigaction found;
};

constexpr int MAX_WATCHED = NSIG;
Watched watched[MAX_WATCHED];
int watched_count = 0;
sigset_t watched_set;
bool installed = false;

// "SIGUSR1", "SIGRTMIN+3": made before any handler can need one.
constexpr std::size_t NAME_ROOM = 24;
char signal_names[NSIG][NAME_ROOM];
// The real-time signals are named from SIGRTMIN up to SIGRTMIN+15, the rest down from
// SIGRTMAX, as kill -l names them.
constexpr int REAL_TIME_COUNTED_UP = 15;

// A number with two names goes by the one kill -l prints and people type (kill -IO), not
// by the alias the C library may give it (SIGPOLL, SIGIOT, SIGCLD).
struct KnownName {
  int number;
  const char* name;
};
constexpr KnownName NAMES_AS_TYPED[] = {
    {SIGIO, "SIGIO"}, {SIGABRT, "SIGABRT"}, {SIGCHLD, "SIGCHLD"}};

const char* name_as_typed(int number) {
  for (const KnownName& known : NAMES_AS_TYPED) {
    if (known.number == number) return known.name;
  }
  return nullptr;
}

void wake() {
  int saved_errno = errno;
  if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], "", 1);
  errno = saved_errno;
}

void count_break() { breaks_caught = breaks_caught + 1; }

// Ctrl-C ends the run with 130, a hang-up with 129, a terminate with 143, Ctrl-\ with 131.
void on_break(int signal_number) {
  count_break();
  request_break(EXIT_STATUS_SIGNAL_BASE + signal_number);
  wake();
}

// The same for the other signals that would end the program, with the signal's name.
void on_ending(int signal_number) {
  count_break();
  request_break(EXIT_STATUS_SIGNAL_BASE + signal_number, signal_names[signal_number]);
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

void (*handler_of(Role role))(int) {
  switch (role) {
    case Role::BREAK:
      return on_break;
    case Role::ENDING:
      return on_ending;
    case Role::STOP:
      return on_stop;
    case Role::RESUME:
      return on_continue;
    case Role::RESIZE:
      break;
  }
  return on_resize;
}

// A break or stop signal that whoever started the program ignores (nohup, a background
// job of a script) stays ignored, as that caller asked. Of the other ending signals only
// those left to their default are taken: one ignored stays ignored, and a handler that
// someone else put there (a profiler's) stays theirs.
bool taken_over(Role role, const struct sigaction& found) {
  if (role == Role::RESUME || role == Role::RESIZE) return true;
  if ((found.sa_flags & SA_SIGINFO) != 0) return role != Role::ENDING;
  if (role == Role::ENDING) return found.sa_handler == SIG_DFL;
  return found.sa_handler != SIG_IGN;
}

}  // namespace

bool hang_up_watched() {
  for (int i = 0; i < watched_count; ++i) {
    if (watched[i].number == SIGHUP) return installed && watched[i].installed;
  }
  return false;
}

namespace {

void name_signals() {
  for (int number = 1; number < NSIG; ++number) {
    const char* abbreviation = sigabbrev_np(number);
    if (name_as_typed(number) != nullptr) {
      std::snprintf(signal_names[number], NAME_ROOM, "%s", name_as_typed(number));
    } else if (abbreviation != nullptr) {
      std::snprintf(signal_names[number], NAME_ROOM, "SIG%s", abbreviation);
    } else if (number == SIGRTMIN || number == SIGRTMAX) {
      std::snprintf(signal_names[number], NAME_ROOM, number == SIGRTMIN ? "SIGRTMIN" : "SIGRTMAX");
    } else if (number > SIGRTMIN && number - SIGRTMIN <= REAL_TIME_COUNTED_UP) {
      std::snprintf(signal_names[number], NAME_ROOM, "SIGRTMIN+%d", number - SIGRTMIN);
    } else if (number > SIGRTMIN && number < SIGRTMAX) {
      std::snprintf(signal_names[number], NAME_ROOM, "SIGRTMAX-%d", SIGRTMAX - number);
    } else {
      std::snprintf(signal_names[number], NAME_ROOM, "signal %d", number);
    }
  }
}

void watch(int number, Role role) {
  if (watched_count == MAX_WATCHED) return;
  watched[watched_count++] = {number, role, false, {}};
  sigaddset(&watched_set, number);
}

void list_watched_signals() {
  watched_count = 0;
  sigemptyset(&watched_set);
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) watch(number, Role::BREAK);
  watch(SIGTSTP, Role::STOP);
  watch(SIGCONT, Role::RESUME);
  watch(SIGWINCH, Role::RESIZE);
  for (int number : ENDING_SIGNALS) watch(number, Role::ENDING);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) watch(number, Role::ENDING);
}

void install(Watched& signal) {
  sigaction(signal.number, nullptr, &signal.found);
  if (!taken_over(signal.role, signal.found)) return;
  struct sigaction action {};
  action.sa_handler = handler_of(signal.role);
  // One handler at a time: of two break signals close together, the first one counts.
  action.sa_mask = watched_set;
  action.sa_flags = 0;  // no SA_RESTART: a wait returns at once
  sigaction(signal.number, &action, nullptr);
  signal.installed = true;
}

// A watched signal that came while the watched ones were blocked is taken now and counted
// as its handler would have counted it.
void take_pending(const Watched& signal, const sigset_t& blocked_before) {
  sigset_t pending;
  sigpending(&pending);
  if (sigismember(&pending, signal.number) != 1 || sigismember(&blocked_before, signal.number) == 1)
    return;
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal.number);
  const timespec no_wait{};
  while (sigtimedwait(&just_this, nullptr, &no_wait) == signal.number) {
    handler_of(signal.role)(signal.number);
  }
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
  name_signals();
  list_watched_signals();
  for (int i = 0; i < watched_count; ++i) install(watched[i]);
  installed = true;
  return true;
}

void remove_console_signals() {
  if (!installed) return;
  // Blocked while the handlers go, so that none comes between them and the default.
  sigset_t blocked_before;
  sigprocmask(SIG_BLOCK, &watched_set, &blocked_before);
  for (int i = 0; i < watched_count; ++i) {
    if (watched[i].installed) sigaction(watched[i].number, &watched[i].found, nullptr);
  }
  for (int i = 0; i < watched_count; ++i) {
    if (watched[i].installed) take_pending(watched[i], blocked_before);
    watched[i].installed = false;
  }
  close(wake_pipe[0]);
  close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
  installed = false;
  sigprocmask(SIG_SETMASK, &blocked_before, nullptr);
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
int break_signals_caught() { return breaks_caught; }

// SIGTSTP is discarded in an orphaned process group; SIGSTOP never is.
void stop_this_process() { raise(SIGSTOP); }
