// Runs a program on a pseudo-terminal and reads its screen back through libvterm, so a
// test can type keys, wait for what the operator would see and check the terminal after.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PtyOptions {
  int rows = 25;
  int columns = 80;
  // Set in the child on top of the inherited environment. The defaults give a UTF-8
  // locale and 24-bit colour so cells read back with the exact classic colour values.
  std::vector<std::pair<std::string, std::string>> environment = {
      {"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LC_ALL", "C.UTF-8"}};
  std::vector<std::string> unset_environment;  // removed in the child
  std::string working_directory;               // empty: the test's own
  std::string stdin_file;   // when set, standard input is this file instead of the pty
  std::string stdout_file;  // when set, standard output goes to this file instead of the pty
  std::string stderr_file;  // when set, standard error goes to this file instead of the pty
  // The pty's permissions (as chmod takes them) when not -1, set before the child starts.
  int terminal_mode = -1;
  // The child becomes the user nobody before it starts (root only), and runs a copy of
  // the program that nobody can reach.
  bool run_as_nobody = false;
};

struct PtyColour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const PtyColour&) const = default;
};

// One cell as the terminal shows it.
struct PtyCell {
  char32_t character = U' ';  // a blank for an empty cell
  PtyColour foreground;       // as RGB (indexed colours through libvterm's palette)
  PtyColour background;
  int foreground_index = -1;  // the 16-colour index when the program used one, else -1
  int background_index = -1;
  bool default_foreground = true;
  bool default_background = true;
  bool blink = false;
};

// How long the waits below wait by default for what must come. A checked build on a
// machine busy with other builds starts programs slowly and may hold their writes to
// disk for many seconds, so the limits are far above what any run needs: they only
// end a test whose program would otherwise never get there.
constexpr int PTY_WAIT_MS = 30000;
// The end of a program forces its files to disk first: a busy disk takes longer still.
constexpr int PTY_EXIT_WAIT_MS = 60000;

struct PtySession;  // the child, the pty master and the emulator; see pty_harness.cc

struct PtySessionDeleter {
  void operator()(PtySession* session) const;
};
using PtySessionPtr = std::unique_ptr<PtySession, PtySessionDeleter>;

// Starts `argv` (argv[0] is the program's path) on a new pty of the given size. The
// child is killed when the session is dropped while it still runs.
PtySessionPtr pty_start(const std::vector<std::string>& argv, const PtyOptions& options = {});

pid_t pty_pid(const PtySession& session);

// Sends bytes as if typed.
void pty_send(PtySession& session, std::string_view bytes);
// Sends a signal to the child.
void pty_signal(PtySession& session, int signal_number);
// Closes the terminal as a closed window would: the child gets SIGHUP and its reads
// and writes fail from then on. The screen stays as it was last read.
void pty_hang_up(PtySession& session);
// Changes the pty size (the child gets SIGWINCH) and the emulator's.
void pty_resize(PtySession& session, int rows, int columns);

// Reads what the child wrote until `condition` holds or `timeout_ms` passes; polls the
// pty, never sleeps a fixed time. True when the condition held.
bool pty_wait_for(PtySession& session, const std::function<bool(const PtySession&)>& condition,
                  int timeout_ms = PTY_WAIT_MS);
// Waits until row `row` (1-25) contains `utf8_text`.
bool pty_wait_for_text(PtySession& session, int row, std::string_view utf8_text,
                       int timeout_ms = PTY_WAIT_MS);
// Waits until the screen differs from `previous` (a pty_screen_text of an earlier moment).
bool pty_wait_for_change(PtySession& session, const std::string& previous,
                         int timeout_ms = PTY_WAIT_MS);

// Rows and cells count from 1. A row as UTF-8 with trailing blanks trimmed.
std::string pty_row_text(const PtySession& session, int row);
// The whole screen, one trimmed row per line, for comparisons and failure messages.
std::string pty_screen_text(const PtySession& session);
PtyCell pty_cell(const PtySession& session, int row, int column);
// `count` cells of `row` from `column` as UTF-8, blanks kept.
std::string pty_cells(const PtySession& session, int row, int column, int count);
// The whole number that follows `label` on `row`, or -1 while the label is not there.
long pty_number_after(const PtySession& session, int row, std::string_view label);
int pty_cursor_row(const PtySession& session);
int pty_cursor_column(const PtySession& session);
bool pty_cursor_visible(const PtySession& session);
// True when what is written next comes in the terminal's own colours: the last colour
// code sent was undone.
bool pty_pen_in_default_colours(const PtySession& session);
int pty_bells(const PtySession& session);  // BEL bytes seen so far
// Everything the child has written to the pty, as bytes.
const std::string& pty_output(const PtySession& session);
// True when the output ever switched to the alternate screen.
bool pty_used_alternate_screen(const PtySession& session);

// Waits for the child to end (reading its output meanwhile, and at the end all it wrote):
// its exit status, 128 + the signal number when a signal killed it, or -1 when it still runs after
// `timeout_ms`.
int pty_wait_exit(PtySession& session, int timeout_ms = PTY_EXIT_WAIT_MS);
// The same without reading anything: a terminal that takes nothing. What the child wrote
// is read by the next pty_wait_exit or pty_wait_for.
int pty_wait_exit_unread(PtySession& session, int timeout_ms = PTY_EXIT_WAIT_MS);
// The signal that killed the child, 0 while it runs or when it exited by itself.
int pty_killed_by(const PtySession& session);
// Waits until the child is stopped (Ctrl-Z), reading its output meanwhile and, once it
// stopped, all it wrote before; true when it stopped in time.
bool pty_wait_stopped(PtySession& session, int timeout_ms = PTY_WAIT_MS);

// The pty's modes as they were when the child started, and as they are now (read
// through the master, so they can be checked after the child has ended).
const termios& pty_modes_at_start(const PtySession& session);
termios pty_modes_now(const PtySession& session);
// The flags and control characters a program may change, compared.
bool pty_modes_equal(const termios& a, const termios& b);
