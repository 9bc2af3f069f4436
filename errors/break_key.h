// The break key: a request that may come at any moment, even inside a signal handler,
// and is honoured only where the program checks for it.
#pragma once

// Presses the break key: the one writer of the request, safe in a signal handler.
void request_break();
bool break_pending();

// Ends the run as broken off when a break was requested, taking the request; returns
// normally otherwise.
void check_break();

// Ends the run as broken off, as a honoured break does.
[[noreturn]] void break_off();

// Ends the run as broken off because no more keys can come (a pipe at its end, a closed
// terminal).
[[noreturn]] void keys_ended();
