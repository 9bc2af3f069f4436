// The lines beside the screen and the progress line. The progress line uses no terminal
// codes but the carriage return, so it works on any terminal, and it stays shorter than the
// terminal is wide, so that it never wraps and a carriage return always gets back to its
// start.
#include "terminal/standard_error.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "run/run_lines.h"
#include "values/cp437_glyphs.h"

namespace {

constexpr int OUTPUT_FD = 1;
constexpr int ERROR_FD = 2;
constexpr std::size_t DEFAULT_COLUMNS = 80;
// How long a line before the end waits for a held terminal that does not read.
constexpr auto LINE_WAIT = std::chrono::milliseconds(2000);

// Standard error as the writer finds it: for whom it speaks, and while a console holds it,
// what the terminal there shows.
struct StandardError {
  std::string program_name;
  bool to_terminal = false;     // held, and a terminal
  TerminalOutput out;           // the way there when it is, never waiting
  bool progress_on = false;     // the progress line is drawn there
  std::size_t shown_bytes = 0;  // the length of the progress line on the terminal now; 0 when none
  TerminalClock::time_point end_deadline{};  // set at the end of the run: no wait after it
  int breaks_at_end = 0;  // a break signal beyond this count ends the end's waits
  bool let_go = false;    // a terminal still held at the end has been let go for the last lines
};

StandardError standard_error;

std::size_t terminal_columns() {
  winsize size{};
  if (ioctl(ERROR_FD, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return DEFAULT_COLUMNS;
  return size.ws_col;
}

// As much of `bytes` as `fd` takes, waiting as long as it takes; a failed write ends it.
void write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void append_hex(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    out += escaped;
  }
}

// Each control character as \xNN, byte by byte: the C0 controls (below 32) and 127, the
// C1 controls U+0080 to U+009F (among them the one-character escape-sequence introducer),
// and every byte that is not part of a UTF-8 character (a terminal may take a lone 0x9B
// for that introducer too). A file name or a typed argument with a line end or an escape
// sequence in it stays one line and makes the terminal do nothing; other characters go
// out as they are.
void append_escaped(std::string& out, std::string_view text) {
  while (!text.empty()) {
    char32_t value = 0;
    std::size_t length = utf8_character_at(text, value);
    bool control = value < 32 || (value >= 127 && value < 0xA0);
    if (length == 0) {
      append_hex(out, text.substr(0, 1));
      length = 1;
    } else if (control) {
      append_hex(out, text.substr(0, length));
    } else {
      out += text.substr(0, length);
    }
    text.remove_prefix(length);
  }
}

// `text` after the program's name and `separator`.
std::string named(std::string_view separator, std::string_view text) {
  std::string line = standard_error.program_name;
  line += separator;
  append_escaped(line, text);
  return line;
}

TerminalClock::time_point line_deadline() {
  const StandardError& error = standard_error;
  if (error.end_deadline != TerminalClock::time_point{}) return error.end_deadline;
  return TerminalClock::now() + LINE_WAIT;
}

// Writes `bytes` to the terminal, waiting for it until `deadline`. At the end of the run
// the wait ends at the end's deadline or at a break, and a terminal held with Ctrl-S is then
// let go, as the drawn screen's end does for its reset: the erase of the progress line and
// the last lines reach it, and the shell's prompt comes on a line of its own.
void write_to_terminal(std::string& bytes, TerminalClock::time_point deadline) {
  StandardError& error = standard_error;
  const bool ending = error.end_deadline != TerminalClock::time_point{};
  if (write_by(error.out, bytes, deadline, ending ? error.breaks_at_end : NO_BREAK_ENDS_IT)) return;
  if (!ending) return;
  if (!error.let_go) {
    error.let_go = true;
    let_go_of_held_terminal(error.out);
  }
  write_now(error.out, bytes);
}

// Blanks a progress line that shows and leaves the cursor at its start.
void erase_progress(TerminalClock::time_point deadline) {
  StandardError& error = standard_error;
  if (!error.progress_on || error.shown_bytes == 0) return;
  // The whole row: the terminal may have echoed a ^C after the line.
  std::string bytes = "\r" + std::string(terminal_columns() - 1, ' ') + "\r";
  error.shown_bytes = 0;
  write_to_terminal(bytes, deadline);
  if (error.out.gone) error.progress_on = false;
}

}  // namespace

void speak_as(std::string_view program_name) { standard_error.program_name = program_name; }

std::string line_beside_screen(std::string_view line) { return named(": ", line); }

void say(std::string_view line) {
  StandardError& error = standard_error;
  std::string bytes = line_beside_screen(line) + "\n";
  if (!error.to_terminal) {
    write_whole(ERROR_FD, bytes);
    return;
  }
  const TerminalClock::time_point deadline = line_deadline();
  erase_progress(deadline);
  write_to_terminal(bytes, deadline);
}

void say_on_standard_output(std::string_view line) {
  write_whole(OUTPUT_FD, line_beside_screen(line) + "\n");
}

void refuse_to_start(std::string_view sentence, bool on_standard_error) {
  write_whole(on_standard_error ? ERROR_FD : OUTPUT_FD, named(" ", sentence) + "\n");
}

void hold_standard_error(bool progress) {
  StandardError& error = standard_error;
  error.to_terminal = isatty(ERROR_FD) != 0;
  if (error.to_terminal) error.out = open_terminal_output(ERROR_FD);
  error.progress_on = progress && error.to_terminal;
  error.shown_bytes = 0;
  error.end_deadline = {};
  error.let_go = false;
}

void release_standard_error() {
  StandardError& error = standard_error;
  close_terminal_output(error.out);
  error.to_terminal = false;
  error.progress_on = false;
  error.shown_bytes = 0;
  error.end_deadline = {};
  error.let_go = false;
}

bool progress_line_on() { return standard_error.progress_on; }

void show_progress(const RunProgress& progress) {
  StandardError& error = standard_error;
  if (!error.progress_on) return;
  std::string text = progress_text(progress, seconds_since_start(progress));
  if (text.empty()) return;
  std::size_t room = terminal_columns() - 1;
  if (text.size() > room) text.resize(room);
  // Blanks over the line now shown, and back to its start.
  std::string bytes = "\r";
  if (error.shown_bytes != 0) bytes += std::string(error.shown_bytes, ' ') + "\r";
  bytes += text;
  const std::size_t sent = write_now(error.out, bytes);
  if (sent == bytes.size()) {
    error.shown_bytes = text.size();
  } else if (sent > 0) {
    // Part of it went out: the next blanking covers the longer of the two lines.
    error.shown_bytes = std::max(error.shown_bytes, text.size());
  }
  if (error.out.gone) error.progress_on = false;
}

void end_lines_by(TerminalClock::time_point deadline, int breaks_at_start) {
  standard_error.end_deadline = deadline;
  standard_error.breaks_at_end = breaks_at_start;
  erase_progress(deadline);
}
