// Writing to a terminal without ever waiting for it, also through a descriptor shared
// with the shell, and waiting for it only until a given moment.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

using TerminalClock = std::chrono::steady_clock;

struct TerminalOutput {
  int fd = -1;
  bool own = false;   // a file description of the program's own, opened non-blocking
  bool gone = false;  // a write met a closed terminal: everything goes into nothing from then on
};

// The terminal behind `terminal_fd` opened again for writing, non-blocking, so that the
// shell's description stays as it is: by its name, or through /dev/tty when it is the
// controlling terminal. When it cannot be opened again (another user's terminal that is
// not the controlling one, no descriptor left), `terminal_fd` itself, which each write
// then makes non-blocking only for its own duration.
TerminalOutput open_terminal_output(int terminal_fd);
void close_terminal_output(TerminalOutput& out);

// Writes what the terminal takes now, never waiting; the number of bytes that went out
// (all of them once the terminal is gone).
std::size_t write_now(TerminalOutput& out, std::string_view bytes);

// No break ends the wait of write_by.
constexpr int NO_BREAK_ENDS_IT = -1;

// Writes `bytes`, waiting for the terminal until `deadline`. A signal does not end the
// wait, except a break or ending signal beyond the `breaks_at_start` counted when the wait
// began (break_signals_caught). Removes what went out from `bytes`; true when all of it did.
bool write_by(TerminalOutput& out, std::string& bytes, TerminalClock::time_point deadline,
              int breaks_at_start = NO_BREAK_ENDS_IT);

// A terminal held with Ctrl-S (output flow control) is let go, so that what the program
// must still write reaches it; its modes stay as they are. False when it has no flow
// control on.
bool let_go_of_held_terminal(const TerminalOutput& out);
// The same for the terminal behind `fd`; async-signal-safe, for the last resort of a crash.
bool let_go_of_held_terminal_fd(int fd);

// Async-signal-safe: puts back the flags of a shared descriptor whose write a fatal signal
// cut short.
void restore_shared_output_flags();
