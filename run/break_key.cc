// The break request, set by the break key and taken where the program checks for it.
#include "run/break_key.h"

#include <csignal>

namespace {

// The exit status the pending request ends the run with; 0 when none is pending.
volatile std::sig_atomic_t break_requested = 0;

}  // namespace

void request_break(int exit_status) {
  if (break_requested == 0) break_requested = exit_status;
}

bool break_pending() { return break_requested != 0; }

void check_break() {
  int exit_status = break_requested;
  if (exit_status == 0) return;
  break_requested = 0;
  break_off(exit_status);
}

void break_off(int exit_status) { throw ProgramEnd{exit_status}; }

void keys_ended() { throw ProgramEnd{EXIT_STATUS_INTERRUPTED, true}; }

void keys_unreadable(int system_error) { throw ProgramEnd{EXIT_STATUS_FAILED, true, system_error}; }
