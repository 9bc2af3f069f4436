// The break key: a request that may come at any moment, even inside a signal handler,
// and is honoured only where the program checks for it.
#pragma once

#include "errors/failures.h"

// Presses the break key: the one writer of the request, safe in a signal handler. The
// honoured request ends the run with `exit_status`; while one is pending, a second
// request changes nothing. `signal_name` names a signal other than the break keys that
// made the request ("SIGUSR1"), for the line that explains the end; it must outlive the
// run.
void request_break(int exit_status = EXIT_STATUS_INTERRUPTED, const char* signal_name = nullptr);
bool break_pending();

// Takes the pending request without honouring it: its exit status, 0 when none was pending.
int take_break_request();

// Ends the run as broken off when a break was requested, taking the request; returns
// normally otherwise, and always while breaks are deferred.
void check_break();

// While the record loop takes again turns it has already taken, a break waits: it is
// honoured at the next check after the deferral ends, or by the end of the run.
void defer_breaks(bool deferred);

// Ends the run as broken off, as a honoured break does.
[[noreturn]] void break_off(int exit_status = EXIT_STATUS_INTERRUPTED,
                            const char* signal_name = nullptr);

// Ends the run as broken off because no more keys can come: the piped input is at its end
// (status 130), or the terminal was closed (a hang-up, status 129).
[[noreturn]] void keys_ended(KeysEnded why);

// Ends the run as failed because the keys cannot be read at all (standard input is a
// directory, a read error), with the system's errno: not a break, and no numbered error.
[[noreturn]] void keys_unreadable(int system_error);
