// The terminal's modes: saved when the console is taken over, the program's own mode
// (no canonical lines, no echo, signal keys kept), and the restore on every way out,
// including a last-resort one at exit and on a fatal signal.
#pragma once

#include <string_view>

// Saves the modes of `fd`; false when it is not a terminal.
bool save_terminal_modes(int fd);
// Non-canonical, no echo, no flow control, one byte at a time; ISIG stays on for Ctrl-C
// and Ctrl-Z.
void enter_program_modes();
// Puts the saved modes back (does nothing when none were saved).
void restore_terminal_modes();
// Forgets the saved modes: the console has been given back.
void forget_terminal_modes();

// Until forget_terminal_modes, an exit or a fatal signal restores the modes and writes
// the reset last prepared (at first default colours, a shown cursor and a new line) to
// `output_fd` (-1 for none), letting a terminal held with Ctrl-S go for it and waiting
// for a terminal that does not take it at once only within a bound (a second).
// A fatal signal of a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) then
// takes its course: the process still dies of it.
void arm_last_resort_restore(int output_fd);

// The bytes the last resort writes from now on (at most 64): for a drawn screen, default
// colours and the cursor shown below the screen, as the normal end leaves it. Made with
// the terminal's size at the take-over and again whenever it changes, since a handler can
// only write what is ready.
void prepare_last_resort_reset(std::string_view bytes);
