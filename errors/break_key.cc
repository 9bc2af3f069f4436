// The break request, set by the break key and taken where the program checks for it.
#include "errors/break_key.h"

#include <csignal>

#include "errors/failures.h"

namespace {

volatile std::sig_atomic_t break_requested = 0;

}  // namespace

void request_break() { break_requested = 1; }

bool break_pending() { return break_requested != 0; }

void check_break() {
  if (break_requested == 0) return;
  break_requested = 0;
  break_off();
}

void break_off() { throw ProgramEnd{true}; }

void keys_ended() { throw ProgramEnd{true, true}; }
