// The pseudo-terminal harness: a child on a pty, its output fed into libvterm.
#include "support/pty_harness.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "support/reachable_copy.h"

// One child on its pty together with the emulator that draws its output. The emulator's callbacks
// hold a pointer to the session, so it must stay at one address while `vt` lives.
struct PtySession {
  pid_t pid = -1;
  // -1 once the pty has been hung up; reading and answering queries then do nothing.
  int master = -1;
  VTerm* vt = nullptr;
  // Part of `vt` and freed with it, never on its own.
  VTermScreen* screen = nullptr;
  int rows = 25;
  int columns = 80;
  bool cursor_visible = true;
  bool alternate_screen = false;
  int bells = 0;
  // Set once the child has been reaped. Its pid may then belong to another process, so it must not
  // be signalled or waited for again.
  bool exited = false;
  int exit_status = -1;
  int killed_by = 0;
  termios modes_at_start{};
  std::string output;
};

namespace {

using Clock = std::chrono::steady_clock;

int screen_settermprop(VTermProp prop, VTermValue* value, void* user) {
  auto* session = static_cast<PtySession*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) session->cursor_visible = value->boolean != 0;
  // Only ever set, so a program that has left the alternate screen again still counts as having
  // used it.
  if (prop == VTERM_PROP_ALTSCREEN && value->boolean != 0) session->alternate_screen = true;
  return 1;
}

int screen_bell(void* user) {
  ++static_cast<PtySession*>(user)->bells;
  return 1;
}

// Answers the child's queries (cursor position reports and the like) through the pty.
void vterm_output(const char* bytes, size_t length, void* user) {
  auto* session = static_cast<PtySession*>(user);
  // Called from inside vterm_input_write, so an answer goes out while the query is still being
  // fed. The result is dropped on purpose.
  if (session->master >= 0) (void)!write(session->master, bytes, length);
}

// The null entries are events nobody follows: cells and the cursor are read from the emulator when
// a test asks for them.
const VTermScreenCallbacks SCREEN_CALLBACKS = {
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = screen_settermprop,
    .bell = screen_bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

// Runs in the child once the slave is its streams 0 to 2. The exit status tells which step failed:
// 125 giving up privileges, 126 the directory or a redirection, 127 the start of the program.
[[noreturn]] void exec_child(const std::vector<std::string>& argv, const PtyOptions& options) {
  // The user goes last: after setuid the process would no longer have the right to change its
  // groups.
  if (options.run_as_nobody &&
      (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
    _exit(125);
  }
  for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
  for (const std::string& name : options.unset_environment) unsetenv(name.c_str());
  if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
    _exit(126);
  }
  // Only the stream is replaced; the pty stays the controlling terminal, which the program can
  // still reach through /dev/tty.
  if (!options.stdin_file.empty()) {
    int fd = open(options.stdin_file.c_str(), O_RDONLY);
    if (fd < 0 || dup2(fd, 0) < 0) _exit(126);
    close(fd);
  }
  for (auto [name, fd_wanted] : {std::pair{&options.stdout_file, 1}, {&options.stderr_file, 2}}) {
    if (name->empty()) continue;
    int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, fd_wanted) < 0) _exit(126);
    close(fd);
  }
  // An ignored signal stays ignored across execv, so Ctrl-C and Ctrl-Z would have no effect if the
  // test process ignored them.
  signal(SIGINT, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// Keeps the raw bytes beside the emulated screen, so that tests can look at either: the codes that
// were sent or what they show.
void feed(PtySession& session, const char* bytes, size_t length) {
  session.output.append(bytes, length);
  vterm_input_write(session.vt, bytes, length);
  vterm_screen_flush_damage(session.screen);
}

// Reads what is there, waiting at most `wait_ms` for the first byte. False at the
// end of the output (the child and every other holder of the pty closed it).
bool pump(PtySession& session, int wait_ms) {
  if (session.master < 0) return false;
  pollfd fd{session.master, POLLIN, 0};
  int ready = poll(&fd, 1, wait_ms);
  // A timeout or an interrupted poll is not the end of the output, so it counts as true; callers
  // keep their own deadline.
  if (ready <= 0) return true;
  char buffer[4096];
  ssize_t got = read(session.master, buffer, sizeof buffer);
  if (got > 0) {
    feed(session, buffer, static_cast<size_t>(got));
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;  // EIO: the slave side is closed
}

// Reads everything the child has written so far, waiting for nothing more. A read that
// finds nothing first lets the kernel hand over what is still on its way to the master,
// so whatever a process wrote before it stopped or ended is read here.
void drain(PtySession& session) {
  if (session.master < 0) return;
  // The flags are put back after the loop, since pump and pty_send share this descriptor.
  const int flags = fcntl(session.master, F_GETFL);
  fcntl(session.master, F_SETFL, flags | O_NONBLOCK);
  char buffer[4096];
  while (true) {
    ssize_t got = read(session.master, buffer, sizeof buffer);
    if (got > 0) {
      feed(session, buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EAGAIN: nothing more for now; EIO: every holder of the slave closed it
    }
  }
  fcntl(session.master, F_SETFL, flags);
}

// Records how the child ended, once. With WNOHANG a child still running makes waitpid return 0,
// which leaves the session as it was.
void reap(PtySession& session, int options) {
  if (session.exited || session.pid < 0) return;
  int status = 0;
  pid_t got = waitpid(session.pid, &status, options);
  if (got != session.pid) return;
  if (WIFEXITED(status)) {
    session.exited = true;
    session.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    session.exited = true;
    session.exit_status = 128 + WTERMSIG(status);
    session.killed_by = WTERMSIG(status);
  }
}

// Whole milliseconds, cut off: 0.9 ms left gives 0, which the waiting loops take as the deadline
// reached.
int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Encodes one code point in one to four bytes. U+2588 takes the third branch: 0xE0 | 2, 0x80 |
// 0x16 and 0x80 | 0x08 give E2 96 88.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void read_colour(const VTermScreen* screen, VTermColor colour, PtyColour& rgb, int& index,
                 bool& is_default) {
  // The kind of colour must be read before the conversion, which turns `colour`, a copy of the
  // cell's, into plain RGB. The index is -1 for a default or a direct RGB colour.
  is_default = VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour);
  index = VTERM_COLOR_IS_INDEXED(&colour) && !is_default ? colour.indexed.idx : -1;
  vterm_screen_convert_color_to_rgb(screen, &colour);
  rgb = PtyColour{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

}  // namespace

void PtySessionDeleter::operator()(PtySession* session) const {
  // A child still running is killed and reaped here, so that a test that ends early leaves neither
  // a process nor a zombie behind.
  if (session->pid > 0 && !session->exited) {
    kill(session->pid, SIGKILL);
    waitpid(session->pid, nullptr, 0);
  }
  if (session->master >= 0) close(session->master);
  if (session->vt != nullptr) vterm_free(session->vt);
  delete session;
}

// Sets up the pty and the emulator before the fork, so that the child's first byte finds both
// ready. Null when the pty or the fork fails; the session pointer then releases what was already
// made.
PtySessionPtr pty_start(const std::vector<std::string>& argv, const PtyOptions& options) {
  PtySessionPtr session(new PtySession);
  session->rows = options.rows;
  session->columns = options.columns;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  int slave = -1;
  if (openpty(&session->master, &slave, nullptr, nullptr, &size) != 0) return nullptr;
  // Taken before the child exists, so these are the modes that it finds and that a test can
  // compare with later.
  tcgetattr(slave, &session->modes_at_start);
  if (options.terminal_mode != -1) fchmod(slave, static_cast<mode_t>(options.terminal_mode));
  // Other programs the test process starts must not inherit the master: a copy held by one of them
  // would keep pty_hang_up from hanging up the terminal.
  fcntl(session->master, F_SETFD, FD_CLOEXEC);

  session->vt = vterm_new(options.rows, options.columns);
  vterm_set_utf8(session->vt, 1);
  vterm_output_set_callback(session->vt, vterm_output, session.get());
  session->screen = vterm_obtain_screen(session->vt);
  // Without this the emulator has no alternate buffer to switch to.
  vterm_screen_enable_altscreen(session->screen, 1);
  vterm_screen_set_callbacks(session->screen, &SCREEN_CALLBACKS, session.get());
  vterm_screen_reset(session->screen, 1);

  // The user nobody may not reach the build tree: it runs a copy of the program.
  std::vector<std::string> run = argv;
  // Copied before the fork, while the process still has its own rights to read the program.
  if (options.run_as_nobody && !run.empty()) run[0] = copy_any_user_can_run(run[0]);
  pid_t pid = fork();
  if (pid == 0) {
    close(session->master);
    // Starts a new session with the slave as its controlling terminal and as streams 0 to 2, which
    // job control and Ctrl-C need.
    if (login_tty(slave) != 0) _exit(126);
    exec_child(run, options);
  }
  // An open slave here would keep the master from ever reporting the end of the output.
  close(slave);
  if (pid < 0) return nullptr;
  session->pid = pid;
  return session;
}

pid_t pty_pid(const PtySession& session) { return session.pid; }

// Loops because write may take only part of the bytes. An error other than the two handled below,
// such as a pty already hung up, drops the rest silently.
void pty_send(PtySession& session, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = write(session.master, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // The pty takes nothing more for now: reading the child's output for up to 10 ms gives it
        // the chance to get on and read its input.
        pump(session, 10);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(put));
  }
}

void pty_signal(PtySession& session, int signal_number) {
  if (session.pid > 0 && !session.exited) kill(session.pid, signal_number);
}

void pty_hang_up(PtySession& session) {
  if (session.master < 0) return;
  // Closing the master makes the kernel hang up the terminal, which sends SIGHUP to the session
  // leader. The emulator stays, so the last screen can still be read.
  close(session.master);
  session.master = -1;
}

void pty_resize(PtySession& session, int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  session.rows = rows;
  session.columns = columns;
  // The emulator changes size before the ioctl, whose SIGWINCH may make the child redraw at once
  // for the new size.
  vterm_set_size(session.vt, rows, columns);
  ioctl(session.master, TIOCSWINSZ, &size);
}

// Tests the condition before each read, so one that holds already succeeds even with a timeout of
// 0. Output ends a wait early; without any, the condition is tested again about every 20 ms.
bool pty_wait_for(PtySession& session, const std::function<bool(const PtySession&)>& condition,
                  int timeout_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    if (condition(session)) return true;
    int left = remaining_ms(deadline);
    if (left == 0) return false;
    if (!pump(session, left < 20 ? left : 20)) {
      // No more output can come; one last look.
      return condition(session);
    }
  }
}

// The row counts from 1. Its trailing blanks are trimmed before the search, so wanted text that
// ends in a blank is found only when something follows it in the row.
bool pty_wait_for_text(PtySession& session, int row, std::string_view utf8_text, int timeout_ms) {
  std::string wanted(utf8_text);
  return pty_wait_for(
      session,
      [&](const PtySession& s) { return pty_row_text(s, row).find(wanted) != std::string::npos; },
      timeout_ms);
}

// `previous` must come from pty_screen_text. Only characters are compared: a change of colour or
// cursor alone does not end the wait.
bool pty_wait_for_change(PtySession& session, const std::string& previous, int timeout_ms) {
  return pty_wait_for(
      session, [&](const PtySession& s) { return pty_screen_text(s) != previous; }, timeout_ms);
}

PtyCell pty_cell(const PtySession& session, int row, int column) {
  VTermScreenCell cell{};
  // Rows and columns count from 1 here and from 0 in libvterm: row 1, column 1 is position 0, 0. A
  // position outside the screen gives a default PtyCell.
  VTermPos pos{row - 1, column - 1};
  PtyCell out;
  if (vterm_screen_get_cell(session.screen, pos, &cell) == 0) return out;
  // A cell never written holds 0 and reads as a blank; of a character with combining marks only
  // the base is kept.
  out.character = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  read_colour(session.screen, cell.fg, out.foreground, out.foreground_index,
              out.default_foreground);
  read_colour(session.screen, cell.bg, out.background, out.background_index,
              out.default_background);
  out.blink = cell.attrs.blink != 0;
  return out;
}

// Keeps trailing blanks, unlike pty_row_text, so that fixed-width fields can be compared whole.
std::string pty_cells(const PtySession& session, int row, int column, int count) {
  std::string text;
  for (int at = column; at < column + count; ++at)
    text += utf8(pty_cell(session, row, at).character);
  return text;
}

long pty_number_after(const PtySession& session, int row, std::string_view label) {
  std::string text = pty_row_text(session, row);
  std::size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  // atol skips blanks and stops at the first character that is no digit: after the label "Row:",
  // the text " 12 of 25" gives 12. A label with no number behind it gives 0, a missing label -1.
  return std::atol(text.c_str() + at + label.size());
}

std::string pty_row_text(const PtySession& session, int row) {
  std::string text;
  for (int column = 1; column <= session.columns; ++column) {
    text += utf8(pty_cell(session, row, column).character);
  }
  // In a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string pty_screen_text(const PtySession& session) {
  std::string text;
  // Empty rows keep their newline, so the text has one line for each row of the terminal.
  for (int row = 1; row <= session.rows; ++row) text += pty_row_text(session, row) + "\n";
  return text;
}

int pty_cursor_row(const PtySession& session) {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(session.vt), &pos);
  return pos.row + 1;
}

int pty_cursor_column(const PtySession& session) {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(session.vt), &pos);
  return pos.col + 1;
}

bool pty_cursor_visible(const PtySession& session) { return session.cursor_visible; }

// Looks at the colours the next character would get, not at those of a cell already drawn: what a
// shell would go on writing in.
bool pty_pen_in_default_colours(const PtySession& session) {
  VTermState* state = vterm_obtain_state(session.vt);
  VTermValue foreground{};
  VTermValue background{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &foreground);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
  return VTERM_COLOR_IS_DEFAULT_FG(&foreground.color) &&
         VTERM_COLOR_IS_DEFAULT_BG(&background.color);
}
int pty_bells(const PtySession& session) { return session.bells; }
const std::string& pty_output(const PtySession& session) { return session.output; }
bool pty_used_alternate_screen(const PtySession& session) { return session.alternate_screen; }

// Goes on reading while it waits, since a child whose output nobody takes can block in a write and
// never end. -1 when the time runs out.
int pty_wait_exit(PtySession& session, int timeout_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    reap(session, WNOHANG);
    if (session.exited) {
      drain(session);  // what the child wrote before it ended
      return session.exit_status;
    }
    int left = remaining_ms(deadline);
    if (left == 0) return -1;
    if (!pump(session, left < 20 ? left : 20)) {
      // The pty is closed: the child is ending; wait for it without the pty.
      pollfd none{-1, 0, 0};
      // With no descriptors poll is only a short sleep; pump now returns at once, and the loop
      // would otherwise spin.
      poll(&none, 0, left < 5 ? left : 5);
    }
  }
}

// Leaves the output unread, to see whether a child ends although its terminal takes nothing more.
// What it wrote is not added to pty_output here.
int pty_wait_exit_unread(PtySession& session, int timeout_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    reap(session, WNOHANG);
    if (session.exited) return session.exit_status;
    int left = remaining_ms(deadline);
    if (left == 0) return -1;
    pollfd none{-1, 0, 0};
    poll(&none, 0, left < 10 ? left : 10);
  }
}

// 0 while the child runs and after an exit of its own.
int pty_killed_by(const PtySession& session) { return session.killed_by; }

bool pty_wait_stopped(PtySession& session, int timeout_ms) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    int status = 0;
    // WUNTRACED reports a stopped child too. The same call also reaps one that has ended, so its
    // end must be recorded below: no later waitpid could report it again.
    pid_t got = waitpid(session.pid, &status, WNOHANG | WUNTRACED);
    if (got == session.pid && WIFSTOPPED(status)) {
      drain(session);  // what the child wrote before it stopped
      return true;
    }
    if (got == session.pid && (WIFEXITED(status) || WIFSIGNALED(status))) {
      session.exited = true;
      session.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      session.killed_by = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      return false;
    }
    int left = remaining_ms(deadline);
    if (left == 0) return false;
    // Reading keeps a child that is still writing from blocking before it can stop.
    pump(session, left < 10 ? left : 10);
  }
}

const termios& pty_modes_at_start(const PtySession& session) { return session.modes_at_start; }

termios pty_modes_now(const PtySession& session) {
  termios modes{};
  // On Linux the master gives the modes of the terminal the child uses. After a hang-up the result
  // is all zeros.
  if (session.master >= 0) tcgetattr(session.master, &modes);
  return modes;
}

// Compares the four flag words and the control characters; line speeds are not looked at.
bool pty_modes_equal(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
