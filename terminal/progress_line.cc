// The progress line on standard error. It uses no terminal codes but the carriage return,
// so it works on any terminal, and it stays shorter than the terminal is wide, so that it
// never wraps and a carriage return always gets back to its start.
#include "terminal/progress_line.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "run/run_lines.h"

namespace {

constexpr int LINE_FD = 2;
constexpr std::size_t DEFAULT_COLUMNS = 80;

std::size_t terminal_columns() {
  winsize size{};
  if (ioctl(LINE_FD, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return DEFAULT_COLUMNS;
  return size.ws_col;
}

// False when not all of `bytes` could be written.
bool write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(LINE_FD, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Blanks over the line now shown, and back to its start.
std::string blanking(const ProgressLine& line) {
  if (line.shown_bytes == 0) return "\r";
  return "\r" + std::string(line.shown_bytes, ' ') + "\r";
}

}  // namespace

void open_standard_error(ProgressLine& line) {
  line.to_terminal = isatty(LINE_FD) != 0;
  if (line.to_terminal) line.out = open_terminal_output(LINE_FD);
}

void close_standard_error(ProgressLine& line) {
  close_terminal_output(line.out);
  line.to_terminal = false;
  line.on = false;
}

void start_progress_line(ProgressLine& line) {
  line.on = line.to_terminal;
  line.shown_bytes = 0;
}

void show_progress(ProgressLine& line, const RunProgress& progress) {
  if (!line.on) return;
  std::string text = progress_text(progress, seconds_since_start(progress));
  if (text.empty()) return;
  std::size_t room = terminal_columns() - 1;
  if (text.size() > room) text.resize(room);
  std::string bytes = blanking(line) + text;
  const std::size_t sent = write_now(line.out, bytes);
  if (sent == bytes.size()) {
    line.shown_bytes = text.size();
  } else if (sent > 0) {
    // Part of it went out: the next blanking covers the longer of the two lines.
    line.shown_bytes = std::max(line.shown_bytes, text.size());
  }
  if (line.out.gone) line.on = false;
}

void erase_progress(ProgressLine& line, TerminalClock::time_point deadline) {
  if (!line.on || line.shown_bytes == 0) return;
  // The whole row: the terminal may have echoed a ^C after the line.
  std::string bytes = "\r" + std::string(terminal_columns() - 1, ' ') + "\r";
  line.shown_bytes = 0;
  write_by(line.out, bytes, deadline);
  if (line.out.gone) line.on = false;
}

void write_beside_screen(ProgressLine& line, std::string_view text,
                         TerminalClock::time_point deadline) {
  erase_progress(line, deadline);
  std::string bytes(text);
  bytes += '\n';
  if (line.to_terminal) {
    write_by(line.out, bytes, deadline);
  } else {
    write_all(bytes);
  }
}
