// The console of a real process. With a terminal on standard output, or else on standard
// input, the screen is drawn there as it changes (at a bounded rate, never blocking the
// run); with a terminal on standard input keys are read from it in the program's own
// mode. Otherwise keys are the bytes of standard input, and whenever standard output is
// not the terminal drawn on, the final screen goes there as text. Without a drawn screen
// a terminal on standard error shows the record loop's progress in one line.
#include "terminal/posix_console.h"

#include <errno.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "run/break_key.h"
#include "run/run_progress.h"
#include "screen/screen.h"
#include "terminal/key_decoder.h"
#include "terminal/signals.h"
#include "terminal/standard_error.h"
#include "terminal/terminal_modes.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

// About 60 frames a second while the run goes on without waiting.
constexpr auto FRAME_INTERVAL = std::chrono::milliseconds(16);
// The progress line, when the screen is not drawn, about ten times a second.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);
// Reading the clock costs more than the rest of a screen change, and the record loop
// changes the screen several times a record: the console hears of every 16th change only
// and reads the clock then, still many times within an interval at the loop's pace.
constexpr int CHANGES_PER_CLOCK_READ = 16;
// With nothing drawn as time passes, only a signal needs the console at a change.
constexpr int CHANGES_WITHOUT_CLOCK = std::numeric_limits<int>::max();
// How long the end may wait for a terminal that does not read: the last frame, the reset of
// its colours and cursor, and the lines beside the screen all go out within it, or not.
constexpr auto GIVE_BACK_WAIT = std::chrono::milliseconds(2000);
// Of that, the last frame leaves this much to the reset.
constexpr auto RESET_WAIT = std::chrono::milliseconds(500);
constexpr int KEY_FD = 0;
constexpr int SCREEN_FD = 1;

struct PosixConsole : ConsoleDevice {
  ConsoleChoice choice;
  bool taken = false;
  bool keys_from_terminal = false;
  bool screen_on_stdout = false;  // standard output is the terminal drawn on
  bool draw = false;              // a terminal on standard output or input shows the screen
  bool watching_signals = false;
  TerminalOutput screen_out;  // to the terminal drawn on, never waiting
  TerminalStyle style;
  TerminalShadow shadow;
  std::string frame;
  std::string unsent;  // the part of a frame the terminal has not taken yet
  Clock::time_point last_frame{};
  bool on_the_clock = false;  // frames or the progress line are drawn as time passes
  KeyDecoder decoder;
  bool input_ended = false;
  bool terminal_closed = false;       // the keys ended because their terminal was closed
  bool hang_up_noted = false;         // the screen's terminal closed: the break is asked for
  int input_error = 0;                // the errno of a pipe or file that could not be read
  bool holds_standard_error = false;  // the progress line on it when the screen is not drawn

  ~PosixConsole() override;
  ConsoleRefusal take_over() override;
  int screen_changed(const TextScreen& screen) override;
  KeyWait wait_key(const TextScreen& screen, KeyPress& key) override;
  int unreadable_reason() const override { return input_error; }
  void discard_typeahead() override;
  void sound_beep() override;
  std::string give_back(const TextScreen& screen) override;
  void explain(std::string_view line) override;
  int finish(int exit_status) override;
};

bool locale_is_utf8() {
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  std::string codeset = nl_langinfo(CODESET);
  // The rest of the program keeps the C character classes.
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset == "UTF-8" || codeset == "utf8";
}

bool environment_is(const char* name, const char* value) {
  const char* found = std::getenv(name);
  return found != nullptr && std::strcmp(found, value) == 0;
}

bool terminal_takes_true_colour() {
  return environment_is("COLORTERM", "truecolor") || environment_is("COLORTERM", "24bit");
}

// NO_COLOR set to anything but the empty text asks for no colours at all.
bool colour_wanted() {
  const char* no_colour = std::getenv("NO_COLOR");
  return no_colour == nullptr || *no_colour == '\0';
}

// The terminal's size; 80 x 25 when it does not say.
void read_size(int fd, TerminalStyle& style) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    style.rows = SCREEN_ROWS;
    style.columns = SCREEN_COLUMNS;
    return;
  }
  style.rows = size.ws_row;
  style.columns = size.ws_col;
}

// The refusal of a terminal the screen cannot be shown on; empty when it can. Reads its
// size and what it takes into the console's style.
std::string terminal_refusal(PosixConsole& console, int terminal_fd) {
  if (environment_is("TERM", "dumb")) {
    return "needs a terminal that can place the cursor; TERM is dumb";
  }
  TerminalStyle& style = console.style;
  read_size(terminal_fd, style);
  if (style.rows < SCREEN_ROWS || style.columns < SCREEN_COLUMNS) {
    return "needs a terminal of 80 x 25 or more; this one is " + std::to_string(style.columns) +
           " x " + std::to_string(style.rows);
  }
  style.utf8 = locale_is_utf8();
  style.true_colour = terminal_takes_true_colour();
  style.colour = colour_wanted();
  return "";
}

// The size of the terminal drawn on, read again, and the last resort's reset made for it:
// the short give-back, which needs nothing of what the terminal shows, so that a crash
// leaves the cursor below the screen as the normal end does.
void read_screen_size(PosixConsole& console) {
  read_size(console.screen_out.fd, console.style);
  TerminalShadow unknown;
  std::string reset;
  render_short_give_back(unknown, console.style, reset);
  prepare_last_resort_reset(reset);
}

// Writes what the terminal takes now; true when all of `bytes` went out. A closed
// terminal takes everything (into nothing).
bool write_some(PosixConsole& console, std::string& bytes) {
  bytes.erase(0, write_now(console.screen_out, bytes));
  return bytes.empty();
}

// Renders and writes one frame without waiting. While an earlier frame is still going
// out no new one is made; the next one brings the terminal up to date.
void send_frame(PosixConsole& console, const TextScreen& screen) {
  if (!console.draw || console.screen_out.gone) return;
  if (!console.unsent.empty() && !write_some(console, console.unsent)) return;
  console.frame.clear();
  render_frame(screen, console.shadow, console.style, console.frame);
  console.last_frame = Clock::now();
  if (!write_some(console, console.frame)) console.unsent.swap(console.frame);
}

// False, with errno set, when not all of `bytes` could be written. A break or ending signal
// ends the wait for a pipe that does not read, with EINTR.
bool write_all_blocking(int fd, const std::string& bytes) {
  const int breaks_at_start = break_signals_caught();
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + sent, bytes.size() - sent);
    if (put < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (break_signals_caught() != breaks_at_start) {
        errno = EINTR;
        return false;
      }
      if (errno == EAGAIN) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {signal_wake_fd(), POLLIN, 0}};
        if (poll(fds, 2, -1) > 0 && fds[1].revents != 0) drain_signal_wakes();
      }
      continue;
    }
    if (put <= 0) return false;
    sent += static_cast<std::size_t>(put);
  }
  return true;
}

// The bytes of a character that the terminal took only the start of.
std::string rest_of_cut_character(const std::string& unsent) {
  std::size_t length = 0;
  while (length < unsent.size() && (static_cast<unsigned char>(unsent[length]) & 0xC0) == 0x80)
    ++length;
  return unsent.substr(0, length);
}

// The count of break signals that a wait of the end compares with. The run takes the break
// that ends it, so a break still pending came after the run's last look for one (while the
// files were closed): it ends the waits at once, as one that comes during them does.
int breaks_before_the_end() { return break_signals_caught() - (break_pending() ? 1 : 0); }

// The last frame, waiting for the terminal until `deadline`; a break signal beyond
// `breaks_at_start` ends the wait. True when it went out whole.
bool send_last_frame(PosixConsole& console, const TextScreen& screen, Clock::time_point deadline,
                     int breaks_at_start) {
  // A frame still going out first; then the one that shows the screen as it is now.
  if (!write_by(console.screen_out, console.unsent, deadline, breaks_at_start)) return false;
  send_frame(console, screen);
  return write_by(console.screen_out, console.unsent, deadline, breaks_at_start);
}

// Hands the terminal back for a while (a stop) or for good, waiting for it at most until
// `deadline`. When the last frame does not go out in time, the terminal shows part of it;
// the reset of the colours and the cursor (below all of the screen) goes out all the
// same, after the rest of a character the frame was cut in. A terminal held with Ctrl-S
// that has not taken the reset by then is let go to take it. A break beyond
// `breaks_at_start` ends the wait for the frame and lets a held terminal go for the reset
// at once; the reset still waits, within the limit, for a terminal that reads slowly.
void leave_terminal(PosixConsole& console, const TextScreen& screen, Clock::time_point deadline,
                    int breaks_at_start) {
  if (console.draw && !console.screen_out.gone) {
    // A size changed since the last screen change: the cursor goes below the screen as
    // the terminal now shows it.
    if (take_resize()) {
      read_screen_size(console);
      invalidate_shadow(console.shadow);
    }
    std::string reset;
    if (send_last_frame(console, screen, deadline - RESET_WAIT, breaks_at_start)) {
      render_give_back(screen, console.shadow, console.style, reset);
    } else {
      reset = rest_of_cut_character(console.unsent);
      render_short_give_back(console.shadow, console.style, reset);
    }
    console.unsent.clear();
    if (!write_by(console.screen_out, reset, deadline, breaks_at_start) &&
        let_go_of_held_terminal(console.screen_out)) {
      write_by(console.screen_out, reset, deadline);
    }
  }
  restore_terminal_modes();
}

void handle_signal_events(PosixConsole& console, const TextScreen& screen) {
  if (take_stop_request()) {
    leave_terminal(console, screen, Clock::now() + GIVE_BACK_WAIT, breaks_before_the_end());
    stop_this_process();
  }
  if (take_resume()) {
    // Whoever ran while we were stopped may have changed the modes and the screen.
    enter_program_modes();
    if (console.draw) read_screen_size(console);
    invalidate_shadow(console.shadow);
  }
  if (take_resize()) {
    if (console.draw) read_screen_size(console);
    invalidate_shadow(console.shadow);
  }
}

// A lone Escape at the very end is still a key. The last line of a pipe counts as typed
// even without its line end; a terminal that closed leaves a half-typed line unsent. The
// keys of a terminal in the program's modes end only when it is closed (Ctrl-D is a key):
// a hang-up, also where no SIGHUP reaches the program (it is not the session's leader, or
// the hang-up signal is ignored).
void end_of_input(PosixConsole& console) {
  if (console.keys_from_terminal) {
    decode_time_passed(console.decoder);
    console.terminal_closed = true;
  } else {
    decode_end_of_input(console.decoder);
  }
  console.input_ended = true;
}

void read_keys(PosixConsole& console) {
  char buffer[256];
  ssize_t got = read(KEY_FD, buffer, sizeof buffer);
  if (got > 0) {
    decode_bytes(console.decoder, std::string_view(buffer, static_cast<std::size_t>(got)));
  } else if (got < 0 && !console.keys_from_terminal && errno != EINTR && errno != EAGAIN) {
    // Standard input that cannot be read (a directory, a failing medium) has no end to
    // meet: the run fails with the reason, and a half-read line is not typed.
    console.input_error = errno;
    console.input_ended = true;
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    end_of_input(console);  // the end of a pipe, or a terminal that closed (EIO)
  }
}

PosixConsole::~PosixConsole() {
  // The last resort when the frame did not give the console back.
  if (taken) {
    restore_terminal_modes();
    forget_terminal_modes();
  }
  if (watching_signals) remove_console_signals();
  close_terminal_output(screen_out);
  if (holds_standard_error) release_standard_error();
}

ConsoleRefusal PosixConsole::take_over() {
  keys_from_terminal = !choice.batch && isatty(KEY_FD) != 0;
  screen_on_stdout = isatty(SCREEN_FD) != 0;
  draw = !choice.batch && (screen_on_stdout || keys_from_terminal);
  int terminal_fd = screen_on_stdout ? SCREEN_FD : KEY_FD;
  if (draw) {
    // A refusal goes where the operator looks: to standard output when that is the
    // terminal, else beside it to standard error (standard output may be a file).
    std::string refusal = terminal_refusal(*this, terminal_fd);
    if (!refusal.empty()) return {refusal, true, !screen_on_stdout};
  }
  // Without its wake pipe the key wait could not see a signal: Ctrl-C would do nothing
  // at a prompt. Nothing has been touched yet.
  if (!install_console_signals()) {
    std::string reason = std::strerror(errno);
    return {"cannot watch the keys and signals (" + reason + ")", false, true};
  }
  watching_signals = true;
  if (draw) screen_out = open_terminal_output(terminal_fd);
  hold_standard_error(!draw);
  holds_standard_error = true;
  decoder.piped = !keys_from_terminal;
  on_the_clock = draw || progress_line_on();
  if (keys_from_terminal && save_terminal_modes(KEY_FD)) enter_program_modes();
  arm_last_resort_restore(draw ? screen_out.fd : -1);
  if (draw) read_screen_size(*this);
  invalidate_shadow(shadow);
  taken = true;
  return {};
}

// A terminal that closed under the record loop is a hang-up, as its SIGHUP would make it:
// a program that is not the session's leader gets no SIGHUP. Where that signal was found
// ignored (nohup), the run goes on without its screen, as whoever started it asked.
void note_closed_terminal(PosixConsole& console) {
  if (!console.screen_out.gone || console.hang_up_noted || !hang_up_watched()) return;
  console.hang_up_noted = true;
  request_break(EXIT_STATUS_HANG_UP);
}

int PosixConsole::screen_changed(const TextScreen& screen) {
  if (signal_events_pending()) handle_signal_events(*this, screen);
  if (!on_the_clock) return CHANGES_WITHOUT_CLOCK;
  const Clock::time_point now = Clock::now();
  if (draw) {
    if (now - last_frame >= FRAME_INTERVAL) {
      send_frame(*this, screen);
      note_closed_terminal(*this);
    }
  } else if (now - last_frame >= PROGRESS_INTERVAL) {
    last_frame = now;
    show_progress(run_progress());
  }
  return CHANGES_PER_CLOCK_READ;
}

// Whether the terminal the keys come from has closed. Its SIGHUP comes with the close,
// and a break it pressed at a prompt is the terminal closed, whichever was seen first.
bool keys_terminal_closed(const PosixConsole& console) {
  if (!console.keys_from_terminal) return false;
  if (console.terminal_closed) return true;
  pollfd keys{KEY_FD, POLLIN, 0};
  return poll(&keys, 1, 0) == 1 && (keys.revents & POLLHUP) != 0;
}

KeyWait PosixConsole::wait_key(const TextScreen& screen, KeyPress& key) {
  if (signal_events_pending()) handle_signal_events(*this, screen);
  send_frame(*this, screen);
  while (true) {
    if (break_pending()) {
      return keys_terminal_closed(*this) ? KeyWait::TERMINAL_CLOSED : KeyWait::INTERRUPTED;
    }
    if (take_key(decoder, key)) return KeyWait::KEY;
    if (input_ended) {
      if (input_error != 0) return KeyWait::UNREADABLE;
      return terminal_closed ? KeyWait::TERMINAL_CLOSED : KeyWait::END_OF_INPUT;
    }
    pollfd fds[3] = {{signal_wake_fd(), POLLIN, 0}, {KEY_FD, POLLIN, 0}, {-1, POLLOUT, 0}};
    if (!unsent.empty() && !screen_out.gone) fds[2].fd = screen_out.fd;
    // Only a terminal can be timed: a pipe answers a lone Escape with more bytes or its end.
    int timeout = keys_from_terminal && decoder_waiting(decoder) ? ESCAPE_WAIT_MS : -1;
    int ready = poll(fds, 3, timeout);
    if (ready < 0) {
      if (errno != EINTR) end_of_input(*this);
    } else if (ready == 0) {
      decode_time_passed(decoder);
    } else {
      if (fds[0].revents != 0) drain_signal_wakes();
      if (fds[1].revents != 0) read_keys(*this);
      if (fds[2].revents != 0) write_some(*this, unsent);
    }
    if (signal_events_pending()) handle_signal_events(*this, screen);
    send_frame(*this, screen);
  }
}

void PosixConsole::discard_typeahead() {
  if (keys_from_terminal) tcflush(KEY_FD, TCIFLUSH);
  discard_keys(decoder);
}

// The bell goes out at once, after what is still unsent of the last frame.
void PosixConsole::sound_beep() {
  if (!draw || screen_out.gone) return;
  unsent += '\a';
  write_some(*this, unsent);
}

std::string PosixConsole::give_back(const TextScreen& screen) {
  if (!taken) return "";
  const Clock::time_point end_deadline = Clock::now() + GIVE_BACK_WAIT;
  const int breaks_at_start = breaks_before_the_end();
  leave_terminal(*this, screen, end_deadline, breaks_at_start);
  end_lines_by(end_deadline, breaks_at_start);
  std::string report;
  if (!screen_on_stdout && choice.final_screen_text &&
      !write_all_blocking(SCREEN_FD, screen_as_text(screen))) {
    std::string reason = std::strerror(errno);
    report = "cannot write the final screen to standard output (" + reason + ")";
  }
  forget_terminal_modes();
  close_terminal_output(screen_out);
  taken = false;
  return report;
}

void PosixConsole::explain(std::string_view line) { say(line); }

// The handlers stay until the last line is out: a signal during the end neither goes
// unseen nor ends the program before its line.
int PosixConsole::finish(int exit_status) {
  if (!watching_signals) return exit_status;
  remove_console_signals();
  watching_signals = false;
  release_standard_error();
  holds_standard_error = false;
  // The terminal has been given back: a stop asked for meanwhile is simply made now.
  if (take_stop_request()) stop_this_process();
  const int broken_off = take_break_request();
  return broken_off != 0 ? broken_off : exit_status;
}

}  // namespace

std::unique_ptr<ConsoleDevice> open_posix_console(ConsoleChoice choice) {
  auto console = std::make_unique<PosixConsole>();
  console->choice = choice;
  return console;
}
