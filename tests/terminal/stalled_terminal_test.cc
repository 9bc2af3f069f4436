// A terminal that stops taking what the program writes: held with Ctrl-S, or a window whose
// output nobody reads while size changes force repaints. The record loop goes on, the end
// waits for the terminal only within its limit, and what finally reaches the terminal
// ends with its colours and cursor given back. The same for a terminal the program cannot
// open again by its name (another user's): reached as the controlling terminal, or else
// written through the shell's own descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/pty_harness.h"
#include "support/reachable_copy.h"
#include "support/temp_dir.h"

namespace {

constexpr long RECORDS = 100000;
constexpr long TARGET_BYTES = RECORDS * 150;
constexpr char CTRL_S[] = "\x13";
constexpr char CTRL_Q[] = "\x11";
constexpr char SUMMARY[] =
    "person_convert: 100,000 records converted into NEWDATA.PER (15,000,000 bytes) in ";
// Far above the end's own limit and a busy disk's time to take the target, far below a
// terminal that is waited for without end.
constexpr int EXIT_TIMEOUT_MS = 120000;
// A record loop that waits for the terminal writes nothing more; one slowed down by a disk
// busy with other work still writes now and then.
constexpr auto LOOP_STOPPED_AFTER = std::chrono::seconds(60);
// The whole loop, however slowly the disk takes it, within the test's own time.
constexpr auto LOOP_LIMIT = std::chrono::seconds(180);

enum class Stall {
  HELD,        // Ctrl-S, never released
  UNREAD,      // the output is not read until the records are done
  NEVER_READ,  // the output is not read until the program has ended
};

struct Case {
  const char* name;
  bool drawn;       // the screen on the terminal; else the progress line on standard error
  bool other_user;  // the terminal cannot be opened again by its name
  Stall stall;
  // The program runs in a session of its own (setsid), where the terminal is not its
  // controlling one: another user's is then reached only through the shared descriptor.
  bool own_session = false;
};

const Case CASES[] = {
    {"HeldScreen", true, false, Stall::HELD},
    {"HeldScreenOfAnotherUser", true, true, Stall::HELD},
    {"UnreadScreenOfAnotherUser", true, true, Stall::UNREAD},
    {"NeverReadScreenOfAnotherUser", true, true, Stall::NEVER_READ},
    {"HeldProgressLine", false, false, Stall::HELD},
    {"HeldProgressLineOfAnotherUser", false, true, Stall::HELD},
    {"HeldScreenOfAnotherUserOutsideItsSession", true, true, Stall::HELD, true},
    {"NeverReadScreenOfAnotherUserOutsideItsSession", true, true, Stall::NEVER_READ, true},
};

// A terminal that is someone else's for the program: root runs it as the user nobody on
// root's terminal; anyone else has their own terminal shut to them.
void make_terminal_another_users(PtyOptions& options) {
  if (geteuid() == 0) {
    options.run_as_nobody = true;
    options.terminal_mode = 0600;
  } else {
    options.terminal_mode = 0;
  }
}

long file_size(const char* name) {
  struct stat status {};
  return stat(name, &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

using Clock = std::chrono::steady_clock;

// Waits, reading nothing from the terminal, until the target holds every record; false
// when the target stops growing. With `repaint`, the terminal changes size all the while
// through the first half of the records: each change asks for a whole new screen. It
// ends at its first size, well before the records are done. `last_seen_short`, when
// given, is set to the last moment the target was seen without all its records: the
// last record was written after it, and so the end began after it.
bool target_completes_unread(PtySession& session, bool repaint,
                             Clock::time_point* last_seen_short = nullptr) {
  const auto deadline = Clock::now() + LOOP_LIMIT;
  auto last_growth = Clock::now();
  long last_size = -1;
  bool larger = false;
  while (Clock::now() < deadline) {
    const auto looked = Clock::now();
    const long size = file_size("NEWDATA.PER");
    if (size >= TARGET_BYTES) return true;
    if (last_seen_short != nullptr) *last_seen_short = looked;
    if (size != last_size) {
      last_size = size;
      last_growth = Clock::now();
    } else if (Clock::now() - last_growth > LOOP_STOPPED_AFTER) {
      return false;
    }
    if (repaint && (larger || size < TARGET_BYTES / 2)) {
      larger = !larger;
      pty_resize(session, larger ? 30 : 25, larger ? 100 : 80);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string last_bytes(const std::string& out) {
  return out.substr(out.size() > 200 ? out.size() - 200 : 0);
}

// The last bytes the terminal got give it back: what comes next comes in its own colours,
// on a row that shows nothing, and the cursor is shown, at the very end.
void expect_terminal_given_back(const PtySession& session) {
  const std::string& out = pty_output(session);
  const std::string tail = last_bytes(out);
  const std::string show_cursor = "\x1b[?25h";
  ASSERT_GE(out.size(), show_cursor.size());
  EXPECT_EQ(out.substr(out.size() - show_cursor.size()), show_cursor) << tail;
  EXPECT_TRUE(pty_pen_in_default_colours(session)) << tail;
  EXPECT_TRUE(pty_cursor_visible(session));
  // Where the shell's prompt will come: a row that shows nothing (no character, no
  // background but black), not one inside the screen.
  EXPECT_EQ(pty_cursor_column(session), 1);
  const int row = pty_cursor_row(session);
  int showing = 0;  // the first column that shows something
  for (int column = 80; column >= 1; --column) {
    const PtyCell cell = pty_cell(session, row, column);
    if (cell.character != U' ' ||
        !(cell.default_background || cell.background == PtyColour{0, 0, 0})) {
      showing = column;
    }
  }
  EXPECT_EQ(showing, 0) << "row " << row << "\n" << pty_screen_text(session);
}

// The progress line (the terminal's first row) is gone and the lines that end the run
// stand in its place, the cursor at the start of an empty row below them, where the
// shell's prompt will come.
void expect_end_lines_in_place_of_progress(const PtySession& session) {
  const std::string screen = pty_screen_text(session);
  // The summary fills the row to its 80th column; the blank after it wraps.
  EXPECT_EQ(pty_row_text(session, 1) + " ", SUMMARY) << screen;
  EXPECT_EQ(screen.find("records/s"), std::string::npos) << screen;
  EXPECT_GT(pty_cursor_row(session), 1);
  EXPECT_EQ(pty_cursor_column(session), 1);
  EXPECT_EQ(pty_row_text(session, pty_cursor_row(session)), "") << screen;
}

// The descriptor the program shares with the shell is blocking again (the shell wrote
// its flags into flags.txt after the program ended).
void expect_shared_descriptor_blocking() {
  const std::string line = file_bytes("flags.txt");
  ASSERT_EQ(line.rfind("flags:", 0), 0u) << line;
  const long flags = std::strtol(line.c_str() + 6, nullptr, 8);
  EXPECT_EQ(flags & O_NONBLOCK, 0) << line;
}

// The program in `dir`, converting RECORDS records with its dialog from a file. With
// `note_flags` in a shell that notes the flags of the terminal's shared descriptor after
// it; else the program is the process started, which signals reach.
PtySessionPtr start_conversion(const TempDir& dir, bool drawn, bool note_flags,
                               PtyOptions options = {}, const std::string& before = "",
                               bool own_session = false) {
  chmod(dir.path.c_str(), 0777);
  write_file_bytes("persfile", "");
  chmod("persfile", 0666);
  write_file_bytes("keys.txt", "NEWDATA\n" + std::to_string(RECORDS) + "\n");
  options.working_directory = dir.path;
  // Drawn: the lines beside the screen go to a file, so that the terminal's last bytes
  // are the screen's. Else the screen goes to a file and the terminal shows the progress.
  const std::string redirections = drawn ? " 2>errors.txt" : " >screen.txt";
  // The user nobody may not reach the build tree: the shell runs a copy of the program.
  const std::string path =
      options.run_as_nobody ? copy_any_user_can_run(PERSON_CONVERT_PATH) : PERSON_CONVERT_PATH;
  const std::string program = std::string(own_session ? "setsid -w '" : "'") + path + "' <keys.txt";
  const std::string line =
      note_flags ? program + redirections +
                       "; status=$?; grep '^flags' /proc/$$/fdinfo/0 >flags.txt; exit $status"
                 : "exec " + program + redirections;
  return pty_start({"/bin/sh", "-c", before + line}, options);
}

// The screen shows the record loop under way.
bool loop_shown(PtySession& session) {
  return pty_wait_for(
      session, [](const PtySession& s) { return pty_number_after(s, 16, "FILE LENGTH ") >= 1500; });
}

// The progress line shows the record loop under way.
bool progress_shown(PtySession& session) {
  return pty_wait_for(session, [](const PtySession& s) {
    return pty_screen_text(s).find(" records/s, ") != std::string::npos;
  });
}

class StalledTerminal : public testing::TestWithParam<Case> {};

TEST_P(StalledTerminal, TheRecordLoopGoesOnAndTheEndStaysWithinItsLimit) {
  const Case& c = GetParam();
  TempDir dir;
  PtyOptions options;
  if (c.other_user) make_terminal_another_users(options);
  PtySessionPtr session = start_conversion(dir, c.drawn, true, options, "", c.own_session);
  if (c.drawn) {
    ASSERT_TRUE(loop_shown(*session)) << pty_screen_text(*session);
  } else {
    ASSERT_TRUE(progress_shown(*session)) << pty_screen_text(*session);
  }
  if (c.stall == Stall::HELD) pty_send(*session, CTRL_S);

  ASSERT_TRUE(target_completes_unread(*session, c.drawn))
      << "the target stopped at " << file_size("NEWDATA.PER") << " bytes";
  const int status = c.stall == Stall::UNREAD ? pty_wait_exit(*session, EXIT_TIMEOUT_MS)
                                              : pty_wait_exit_unread(*session, EXIT_TIMEOUT_MS);
  if (status == -1 && c.stall == Stall::HELD) {
    pty_send(*session, CTRL_Q);  // let out what the program waits to write, for the message
    pty_wait_exit(*session, 5000);
  }
  ASSERT_EQ(status, 0) << last_bytes(pty_output(*session));
  pty_wait_exit(*session);  // what reached the terminal, read now

  EXPECT_EQ(file_size("NEWDATA.PER"), TARGET_BYTES);
  if (c.drawn) {
    EXPECT_EQ(file_bytes("errors.txt").rfind(SUMMARY, 0), 0u) << file_bytes("errors.txt");
  }
  if (c.drawn && c.stall != Stall::NEVER_READ) expect_terminal_given_back(*session);
  if (!c.drawn) expect_end_lines_in_place_of_progress(*session);
  EXPECT_TRUE(pty_modes_equal(pty_modes_now(*session), pty_modes_at_start(*session)));
  expect_shared_descriptor_blocking();
}

INSTANTIATE_TEST_SUITE_P(Stalls, StalledTerminal, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& c) {
                           return std::string(c.param.name);
                         });

// A break or stop signal that comes while the program ends, waiting for a held terminal, is
// honoured: a break ends the wait and gives its status, a stop stops the program; the
// terminal gets its reset, or the last lines in place of the progress line, all the same.
// Ended by a break, the end comes before its wait would have ended.
TEST(StalledTerminalEnd, ABreakOrAStopWhileTheEndWaitsIsNotLost) {
  struct EndCase {
    bool drawn;
    int signal_number;
  };
  const EndCase cases[] = {{true, SIGINT}, {true, SIGTSTP}, {false, SIGINT}};
  // The end's own limit for the held terminal: two seconds from the end's start, which
  // comes after the last record is written. A wait that the break did not end lasts at
  // least that long after the target was last seen short; a busy machine's slowness in
  // answering the break is measured against that, not against a guess.
  constexpr auto END_WAIT = std::chrono::milliseconds(2000);
  for (const EndCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.drawn ? "drawn, " : "progress line, ") << c.signal_number);
    TempDir dir;
    PtySessionPtr session = start_conversion(dir, c.drawn, false);
    if (c.drawn) {
      ASSERT_TRUE(loop_shown(*session)) << pty_screen_text(*session);
    } else {
      ASSERT_TRUE(progress_shown(*session)) << pty_screen_text(*session);
    }
    pty_send(*session, CTRL_S);
    Clock::time_point last_seen_short{};
    ASSERT_TRUE(target_completes_unread(*session, false, &last_seen_short));
    // Most likely into the end's wait; a break while the files close is honoured the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pty_signal(*session, c.signal_number);
    if (c.signal_number == SIGTSTP) {
      ASSERT_TRUE(pty_wait_stopped(*session, EXIT_TIMEOUT_MS));
      pty_signal(*session, SIGCONT);
      EXPECT_EQ(pty_wait_exit(*session, EXIT_TIMEOUT_MS), 0);
    } else {
      EXPECT_EQ(pty_wait_exit_unread(*session, EXIT_TIMEOUT_MS), 130);
      EXPECT_LT(Clock::now() - last_seen_short, END_WAIT);
      pty_wait_exit(*session);  // what reached the terminal, read now
    }
    EXPECT_EQ(file_size("NEWDATA.PER"), TARGET_BYTES);
    if (c.drawn) {
      expect_terminal_given_back(*session);
    } else {
      expect_end_lines_in_place_of_progress(*session);
    }
    EXPECT_TRUE(pty_modes_equal(pty_modes_now(*session), pty_modes_at_start(*session)));
  }
}

// A crash while the terminal is held with Ctrl-S, in the record loop or while the end
// waits for the terminal: the crash lets the held terminal go for its reset, as the end
// does, and then takes its course. The terminal is left in its own colours with the
// cursor shown, not in the screen's yellow with the cursor hidden.
TEST(StalledTerminalEnd, ACrashWhileTheTerminalIsHeldStillGivesItBack) {
  struct CrashCase {
    int signal_number;
    bool while_the_end_waits;
  };
  const CrashCase cases[] = {{SIGABRT, false}, {SIGBUS, false}, {SIGTRAP, false}, {SIGABRT, true}};
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.signal_number << (c.while_the_end_waits ? " at the end" : " in the loop"));
    TempDir dir;  // where a core dump would land
    PtySessionPtr session = start_conversion(dir, true, false, {}, "ulimit -c 0; ");
    ASSERT_TRUE(loop_shown(*session)) << pty_screen_text(*session);
    pty_send(*session, CTRL_S);
    if (c.while_the_end_waits) {
      ASSERT_TRUE(target_completes_unread(*session, false));
    }
    // The terminal takes in the Ctrl-S a moment after it is typed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pty_signal(*session, c.signal_number);
    pty_wait_exit_unread(*session, EXIT_TIMEOUT_MS);
    EXPECT_EQ(pty_killed_by(*session), c.signal_number);
    pty_send(*session, CTRL_Q);  // what a held terminal would still show
    pty_wait_exit(*session);     // what reached the terminal, read now
    expect_terminal_given_back(*session);
    EXPECT_TRUE(pty_modes_equal(pty_modes_now(*session), pty_modes_at_start(*session)));
  }
}

// A background job that the terminal stops at its first write (stty tostop), on a terminal
// it cannot open again by its name: it writes through a description of its own, opened
// through its controlling terminal, so the descriptor it shares with the shell stays
// blocking while it is stopped (and after a SIGKILL there).
TEST(StalledTerminalEnd, AStoppedBackgroundJobLeavesTheShellsTerminalBlocking) {
  TempDir dir;
  chmod(dir.path.c_str(), 0777);
  write_file_bytes("persfile", "");
  chmod("persfile", 0666);
  write_file_bytes("keys.txt", "NEWDATA\n3\n");
  PtyOptions options;
  make_terminal_another_users(options);
  options.working_directory = dir.path;
  const std::string program =
      options.run_as_nobody ? copy_any_user_can_run(PERSON_CONVERT_PATH) : PERSON_CONVERT_PATH;
  const std::string line =
      "set -m; stty tostop; '" + program + "' <keys.txt 2>errors.txt & job=$!; " +
      "until grep -q '^State:[[:space:]]*[TZ]' /proc/$job/status 2>/dev/null; do "
      "[ -e /proc/$job ] || break; sleep 0.02; done; "
      "grep '^State' /proc/$job/status >state.txt; grep '^flags' /proc/$$/fdinfo/0 >flags.txt; "
      "kill -KILL $job; wait $job; exit 0";
  PtySessionPtr session = pty_start({"/bin/sh", "-c", line}, options);
  EXPECT_EQ(pty_wait_exit(*session), 0);
  EXPECT_NE(file_bytes("state.txt").find("T (stopped)"), std::string::npos)
      << file_bytes("state.txt");
  expect_shared_descriptor_blocking();
}

// The seconds of the summary count the conversion, from the record loop to the files'
// close, not the end's wait for a terminal held with Ctrl-S: held before the count comes
// (the keys come from a FIFO), the terminal keeps the end waiting about two seconds,
// while three records take far less.
TEST(StalledTerminalEnd, TheSummarysSecondsLeaveOutTheWaitForAHeldTerminal) {
  TempDir dir;
  write_file_bytes("persfile", std::string(3 * 256, ' '));
  ASSERT_EQ(mkfifo("keys", 0600), 0);
  PtyOptions options;
  options.working_directory = dir.path;
  options.stdin_file = dir.path + "/keys";
  options.stderr_file = dir.path + "/errors.txt";
  PtySessionPtr session = pty_start({PERSON_CONVERT_PATH}, options);
  const int keys = open("keys", O_RDWR | O_CLOEXEC);  // opened for reading too: never waits
  ASSERT_GE(keys, 0);
  ASSERT_EQ(write(keys, "NEWDATA\n", 8), 8);
  ASSERT_TRUE(pty_wait_for_text(*session, 11, "ENTER NUMBER OF RECORDS"))
      << pty_screen_text(*session);
  pty_send(*session, CTRL_S);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // for the terminal to take it
  const auto typed = std::chrono::steady_clock::now();
  ASSERT_EQ(write(keys, "3\n", 2), 2);
  close(keys);
  ASSERT_EQ(pty_wait_exit_unread(*session, EXIT_TIMEOUT_MS), 0);
  const std::chrono::duration<double> whole_end = std::chrono::steady_clock::now() - typed;
  const std::string line = file_bytes("errors.txt");
  const std::string prefix = "person_convert: 3 records converted into NEWDATA.PER (450 bytes) in ";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  const double seconds = std::strtod(line.c_str() + prefix.size(), nullptr);
  // The end waited for the terminal (else the case shows nothing), and not in the summary.
  ASSERT_GT(whole_end.count(), 1.5) << line;
  EXPECT_LT(seconds, whole_end.count() - 1.0) << line;
}

}  // namespace
