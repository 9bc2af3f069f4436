// The break key: a request that may come at any moment, even inside a signal handler,
// and is honoured only where the program checks for it.
#pragma once

#include "errors/failures.h"

// Presses the break key: the one writer of the request, safe in a signal handler. The
// honoured request ends the run with `exit_status`; while one is pending, a second
// request changes nothing.
void request_break(int exit_status = EXIT_STATUS_INTERRUPTED);
bool break_pending();

// Ends the run as broken off when a break was requested, taking the request; returns
// normally otherwise.
void check_break();

// Ends the run as broken off, as a honoured break does.
[[noreturn]] void break_off(int exit_status = EXIT_STATUS_INTERRUPTED);

// Ends the run as broken off because no more keys can come (a pipe at its end, a closed
// terminal).
[[noreturn]] void keys_ended();

// Ends the run as failed because the keys cannot be read at all (standard input is a
// directory, a read error), with the system's errno: not a break, and no numbered error.
[[noreturn]] void keys_unreadable(int system_error);
