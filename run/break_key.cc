// The break request, set by the break key and taken where the program checks for it.
#include "run/break_key.h"

#include <atomic>
#include <csignal>

namespace {

// The exit status the pending request ends the run with; 0 when none is pending.
volatile std::sig_atomic_t break_requested = 0;
// The signal that made the pending request, when the line should name it.
std::atomic<const char*> break_signal_name{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);
// Set and read by the program alone, never in a handler.
bool breaks_deferred = false;

}  // namespace

void request_break(int exit_status, const char* signal_name) {
  if (break_requested != 0) return;
  break_signal_name.store(signal_name);
  break_requested = exit_status;
}

bool break_pending() { return break_requested != 0; }

int take_break_request() {
  int exit_status = break_requested;
  break_requested = 0;
  break_signal_name.store(nullptr);
  return exit_status;
}

void check_break() {
  if (break_requested == 0 || breaks_deferred) return;
  const char* signal_name = break_signal_name.load();
  break_off(take_break_request(), signal_name);
}

void defer_breaks(bool deferred) { breaks_deferred = deferred; }

void break_off(int exit_status, const char* signal_name) {
  throw ProgramEnd{.exit_status = exit_status, .signal_name = signal_name};
}

void keys_ended(KeysEnded why) {
  int exit_status =
      why == KeysEnded::TERMINAL_CLOSED ? EXIT_STATUS_HANG_UP : EXIT_STATUS_INTERRUPTED;
  throw ProgramEnd{exit_status, why};
}

void keys_unreadable(int system_error) {
  throw ProgramEnd{EXIT_STATUS_FAILED, KeysEnded::INPUT_ENDED, system_error};
}
