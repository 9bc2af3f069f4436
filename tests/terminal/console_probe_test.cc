// The console on a real terminal, through the probe program: the title screen, line
// editing, the break key, the size refusal, the error line, stop and resume, hang-up.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>

#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace {

constexpr PtyColour BLUE{0x00, 0x00, 0xAA};
constexpr PtyColour RED{0xAA, 0x00, 0x00};
constexpr PtyColour YELLOW{0xFF, 0xFF, 0x55};
constexpr PtyColour LIGHT_GREY{0xAA, 0xAA, 0xAA};
constexpr PtyColour BLACK{0x00, 0x00, 0x00};
constexpr char PROMPT[] = "ENTER TARGET FILE NAME :";
constexpr int ECHO_COLUMN = 37;  // the cell after the prompt at row 10, column 12

PtySessionPtr start_probe(const char* mode = nullptr, const PtyOptions& options = {}) {
  std::vector<std::string> argv = {CONSOLE_PROBE_PATH};
  if (mode != nullptr) argv.push_back(mode);
  return pty_start(argv, options);
}

// The whole prompt screen is there: the cursor is hidden while a frame draws its cells
// and shown at the end of it.
bool at_prompt(const PtySession& s) {
  return pty_row_text(s, 10).find(PROMPT) != std::string::npos && pty_cursor_visible(s) &&
         pty_cursor_column(s) == ECHO_COLUMN;
}

// Starts the probe and waits for its prompt with the cursor after it.
PtySessionPtr probe_at_prompt(const char* mode = nullptr, const PtyOptions& options = {}) {
  PtySessionPtr session = start_probe(mode, options);
  EXPECT_TRUE(pty_wait_for(*session, at_prompt)) << pty_screen_text(*session);
  return session;
}

// Waits until a frame has been drawn whole with the cursor shown at the place.
bool cursor_at(PtySession& session, int row, int column) {
  return pty_wait_for(session, [&](const PtySession& s) {
    return pty_cursor_visible(s) && pty_cursor_row(s) == row && pty_cursor_column(s) == column;
  });
}

void expect_modes_restored(const PtySession& session) {
  EXPECT_TRUE(pty_modes_equal(pty_modes_now(session), pty_modes_at_start(session)));
}

// Columns `first` to `last` of a row, trailing blanks trimmed.
std::string cells_text(const PtySession& session, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    char32_t c = pty_cell(session, row, column).character;
    text += c < 0x80 ? static_cast<char>(c) : '?';
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Where row `row` of the run is once the probe has ended: the end scrolls its blue
// screen up one row to put the cursor below all of it, and the line that explains the
// end (standard error is this terminal too) scrolls it one more.
int after_the_end(int row) { return row - 2; }

// What the prompt line of the probe shows inside the frame, on row 10 of the run.
std::string prompt_line(const PtySession& session, int row = 10) {
  return cells_text(session, row, 12, 69);
}

bool prompt_line_is(PtySession& session, const std::string& wanted) {
  return pty_wait_for(session, [&](const PtySession& s) { return prompt_line(s) == wanted; });
}

TEST(ConsoleProbe, ShowsTheTitleScreenInItsColoursAndThePromptWithTheCursor) {
  PtySessionPtr session = probe_at_prompt();
  std::string top = pty_row_text(*session, 5);
  EXPECT_EQ(top, "         ╔══════════════[  PERSON CONVERSION PROGRAM  ]══════════════╗");
  EXPECT_EQ(pty_row_text(*session, 20),
            "         ╚═══════════════════════════════════════════════════════════╝");
  EXPECT_EQ(pty_cell(*session, 12, 10).character, U'║');

  PtyCell corner = pty_cell(*session, 5, 10);
  EXPECT_EQ(corner.foreground, RED);
  EXPECT_EQ(corner.background, BLUE);
  PtyCell title = pty_cell(*session, 5, 25);
  EXPECT_EQ(title.character, U'[');
  EXPECT_EQ(title.foreground, YELLOW);
  EXPECT_EQ(pty_cell(*session, 10, 12).foreground, YELLOW);
  PtyCell blank = pty_cell(*session, 25, 80);
  EXPECT_EQ(blank.character, U' ');
  EXPECT_EQ(blank.background, BLUE);
  EXPECT_EQ(pty_cursor_row(*session), 10);
  EXPECT_FALSE(pty_used_alternate_screen(*session));

  pty_send(*session, "\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
}

TEST(ConsoleProbe, EditsTheLineWithBackspaceCursorLeftEscapeAndFunctionKeys) {
  PtySessionPtr session = probe_at_prompt();
  // Backspace (DEL), cursor left, a function key (one blank cell), both Backspace forms.
  pty_send(*session,
           "abc\x7f"
           "d\x1b[D\x1bOPx\x08y");
  ASSERT_TRUE(prompt_line_is(*session, "ENTER TARGET FILE NAME : ab y")) << prompt_line(*session);
  EXPECT_TRUE(cursor_at(*session, 10, ECHO_COLUMN + 4));

  // A lone Escape, after the wait for a sequence, erases the whole line.
  pty_send(*session, "\x1b");
  ASSERT_TRUE(prompt_line_is(*session, "ENTER TARGET FILE NAME :")) << prompt_line(*session);
  EXPECT_TRUE(cursor_at(*session, 10, ECHO_COLUMN));

  pty_send(*session, "q\x1b[1;5Dz\x1b[24~\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
  EXPECT_EQ(pty_cells(*session, after_the_end(12), 12, 8), "TYPED:z ") << pty_screen_text(*session);
  expect_modes_restored(*session);
  EXPECT_TRUE(pty_cursor_visible(*session));
}

TEST(ConsoleProbe, KeepsThe255FirstOf300KeysAndCtrlLClearsTheScreen) {
  PtySessionPtr session = probe_at_prompt();
  pty_send(*session, std::string(300, 'k'));
  // 255 echoes from row 10, column 37 end at row 13, column 51.
  ASSERT_TRUE(cursor_at(*session, 13, 52)) << pty_screen_text(*session);
  // Three erased make room for Ctrl-L and two more.
  pty_send(*session,
           "\x7f\x7f\x7f\x0c"
           "ab");
  ASSERT_TRUE(cursor_at(*session, 1, 3));
  EXPECT_EQ(pty_row_text(*session, 1), "ab");
  EXPECT_EQ(pty_row_text(*session, 5), "");
  pty_send(*session, "\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
}

TEST(ConsoleProbe, CtrlCAtThePromptEndsWithThePromptAndTypingOnScreen) {
  PtySessionPtr session = probe_at_prompt();
  pty_send(*session, "abc");
  ASSERT_TRUE(cursor_at(*session, 10, ECHO_COLUMN + 3));
  pty_send(*session, "\x03");
  EXPECT_EQ(pty_wait_exit(*session), 130);
  EXPECT_EQ(prompt_line(*session, after_the_end(10)), "ENTER TARGET FILE NAME : abc");
  EXPECT_EQ(pty_screen_text(*session).find("TYPED"), std::string::npos);
  expect_modes_restored(*session);
  EXPECT_TRUE(pty_cursor_visible(*session));
}

// Each ends the run as the break key does, with 128 and the signal's number.
TEST(ConsoleProbe, SignalsEndLikeTheBreakKeyWithTheirOwnStatus) {
  for (int signal_number : {SIGINT, SIGHUP, SIGQUIT, SIGTERM}) {
    PtySessionPtr session = probe_at_prompt();
    pty_signal(*session, signal_number);
    EXPECT_EQ(pty_wait_exit(*session), 128 + signal_number) << signal_number;
    EXPECT_EQ(prompt_line(*session, after_the_end(10)), "ENTER TARGET FILE NAME :")
        << signal_number;
    expect_modes_restored(*session);
  }
  PtySessionPtr session = probe_at_prompt();
  pty_send(*session, "\x1c");  // Ctrl-\ sends SIGQUIT
  EXPECT_EQ(pty_wait_exit(*session), 131);
  expect_modes_restored(*session);
}

TEST(ConsoleProbe, ATerminalOfTwentyFourRowsIsRefusedUntouched) {
  PtyOptions options;
  options.rows = 24;
  PtySessionPtr session = start_probe(nullptr, options);
  EXPECT_EQ(pty_wait_exit(*session), 1);
  EXPECT_EQ(pty_output(*session),
            "console_probe needs a terminal of 80 x 25 or more; this one is 80 x 24\r\n");
  expect_modes_restored(*session);
}

TEST(ConsoleProbe, TheErrorLineStaysOnScreenInLightGreyAfterTheEnd) {
  PtySessionPtr session = probe_at_prompt("error");
  pty_send(*session, "x\r");
  EXPECT_EQ(pty_wait_exit(*session), 1);
  // The prompt's line end took the cursor to row 11 and the error line went below it, to
  // row 12. The whole screen stays readable above what comes after it.
  int error_row = after_the_end(12);
  EXPECT_EQ(pty_row_text(*session, error_row).rfind("Error 76  at pgm-ctr:", 0), 0u)
      << pty_screen_text(*session);
  PtyCell e = pty_cell(*session, error_row, 1);
  EXPECT_EQ(e.foreground, LIGHT_GREY);
  EXPECT_EQ(e.background, BLACK);
  EXPECT_EQ(pty_cell(*session, error_row, 79).background, BLUE);  // the rest of the row is kept
  EXPECT_NE(pty_row_text(*session, after_the_end(5)).find("PERSON CONVERSION PROGRAM"),
            std::string::npos);
  EXPECT_EQ(pty_cell(*session, after_the_end(25), 80).background, BLUE);
  // The explanation beside the screen comes on the row below it, and what the shell
  // prints next on the row after that.
  EXPECT_EQ(pty_row_text(*session, 24), "console_probe: error 76 (path not found) at 0")
      << pty_screen_text(*session);
  EXPECT_TRUE(pty_cell(*session, 24, 80).default_background);
  EXPECT_EQ(pty_cursor_row(*session), 25);
  EXPECT_EQ(pty_cursor_column(*session), 1);
  EXPECT_TRUE(pty_cursor_visible(*session));
  expect_modes_restored(*session);
}

TEST(ConsoleProbe, CtrlZAtThePromptGivesTheTerminalBackAndResumeRepaints) {
  PtySessionPtr session = probe_at_prompt();
  pty_send(*session, "ab");
  ASSERT_TRUE(cursor_at(*session, 10, ECHO_COLUMN + 2));
  pty_send(*session, "\x1a");
  ASSERT_TRUE(pty_wait_stopped(*session));
  expect_modes_restored(*session);
  EXPECT_TRUE(pty_cursor_visible(*session));

  // The stop left the screen scrolled up one row above the shell's line; the resume
  // repaints it where it belongs.
  EXPECT_NE(pty_row_text(*session, 4).find("PERSON CONVERSION PROGRAM"), std::string::npos);
  pty_signal(*session, SIGCONT);
  ASSERT_TRUE(pty_wait_for_text(*session, 5, "PERSON CONVERSION PROGRAM"));
  ASSERT_TRUE(cursor_at(*session, 10, ECHO_COLUMN + 2));
  EXPECT_TRUE(pty_cursor_visible(*session));
  EXPECT_EQ(pty_modes_now(*session).c_lflag & ICANON, 0u);
  pty_send(*session, "c\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
  EXPECT_EQ(pty_cells(*session, after_the_end(12), 12, 10), "TYPED:abc ")
      << pty_screen_text(*session);
  expect_modes_restored(*session);
}

TEST(ConsoleProbe, AStopSentDuringTheRecordLoopIsHonouredAndTheLoopGoesOn) {
  PtySessionPtr session = probe_at_prompt("loop");
  pty_send(*session, "100000000\r");
  ASSERT_TRUE(pty_wait_for_text(*session, 12, "1"));
  pty_signal(*session, SIGTSTP);
  ASSERT_TRUE(pty_wait_stopped(*session));
  expect_modes_restored(*session);

  pty_signal(*session, SIGCONT);
  std::string at_resume = pty_row_text(*session, 12);
  ASSERT_TRUE(pty_wait_for(*session, [&](const PtySession& s) {
    return pty_row_text(s, 12) != at_resume && !pty_cursor_visible(s);
  }));
  pty_send(*session, "\x03");
  EXPECT_EQ(pty_wait_exit(*session), 130);
  expect_modes_restored(*session);
}

TEST(ConsoleProbe, SixteenColourTerminalsGetTheAnsiIndices) {
  PtyOptions options;
  options.unset_environment = {"COLORTERM"};
  options.environment.erase(options.environment.begin() + 1);
  PtySessionPtr session = probe_at_prompt(nullptr, options);
  PtyCell corner = pty_cell(*session, 5, 10);
  EXPECT_EQ(corner.foreground_index, 1);                      // red
  EXPECT_EQ(corner.background_index, 4);                      // blue
  EXPECT_EQ(pty_cell(*session, 5, 25).foreground_index, 11);  // yellow as bright ANSI 3
  pty_send(*session, "\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
}

TEST(ConsoleProbe, ALocaleWithoutUtf8GetsTheAsciiFrame) {
  PtyOptions options;
  options.environment = {{"TERM", "xterm"}, {"COLORTERM", "truecolor"}, {"LC_ALL", "C"}};
  PtySessionPtr session = probe_at_prompt(nullptr, options);
  EXPECT_EQ(pty_row_text(*session, 5),
            "         +==============[  PERSON CONVERSION PROGRAM  ]==============+");
  EXPECT_EQ(pty_cell(*session, 6, 10).character, U'|');
  pty_send(*session, "\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
}

}  // namespace

namespace {

TEST(ConsoleProbe, AShrunkTerminalKeepsTheRunAndGrowingBackRepaintsEverything) {
  PtySessionPtr session = probe_at_prompt();
  pty_resize(*session, 20, 60);
  pty_send(*session, "ab");
  ASSERT_TRUE(cursor_at(*session, 10, ECHO_COLUMN + 2));
  pty_resize(*session, 25, 80);
  // The cells the smaller terminal lost come back with the repaint.
  ASSERT_TRUE(pty_wait_for(*session, [](const PtySession& s) {
    return pty_cell(s, 12, 70).character == U'║' && pty_cell(s, 20, 70).character == U'╝' &&
           pty_cell(s, 25, 80).background == BLUE && pty_cursor_visible(s);
  })) << pty_screen_text(*session);
  EXPECT_EQ(prompt_line(*session), "ENTER TARGET FILE NAME : ab");
  pty_send(*session, "\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
}

TEST(ConsoleProbe, CtrlGTypedIntoTheLineRingsTheBell) {
  PtySessionPtr session = probe_at_prompt();
  pty_send(*session, "\x07");
  ASSERT_TRUE(pty_wait_for(*session, [](const PtySession& s) { return pty_bells(s) == 1; }));
  pty_send(*session, "\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
}

// Flow control would swallow Ctrl-S and Ctrl-Q and freeze the display; they are keys.
TEST(ConsoleProbe, CtrlSAndCtrlQAreTypedLikeOtherControlKeys) {
  PtySessionPtr session = probe_at_prompt();
  pty_send(*session,
           "a\x13"
           "b\x11"
           "c");
  ASSERT_TRUE(pty_wait_for_text(*session, 10, "ENTER TARGET FILE NAME : a‼b◄c"))
      << pty_screen_text(*session);
  pty_send(*session, "\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
  expect_modes_restored(*session);
}

// Every other signal that would end the program ends the run in order, as a break does:
// the terminal given back, a line that names the signal, 128 and its number.
TEST(ConsoleProbe, EverySignalThatWouldEndTheProgramEndsTheRunInOrder) {
  struct Case {
    int signal_number;
    const char* name;
  } cases[] = {
      {SIGUSR1, "SIGUSR1"},     {SIGUSR2, "SIGUSR2"},         {SIGALRM, "SIGALRM"},
      {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"},         {SIGXCPU, "SIGXCPU"},
      {SIGIO, "SIGIO"},         {SIGPWR, "SIGPWR"},           {SIGSTKFLT, "SIGSTKFLT"},
      {SIGRTMIN, "SIGRTMIN"},   {SIGRTMIN + 1, "SIGRTMIN+1"}, {SIGRTMAX, "SIGRTMAX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySessionPtr session = probe_at_prompt();
    pty_signal(*session, c.signal_number);
    EXPECT_EQ(pty_wait_exit(*session), 128 + c.signal_number);
    EXPECT_EQ(pty_killed_by(*session), 0);
    EXPECT_EQ(prompt_line(*session, after_the_end(10)), "ENTER TARGET FILE NAME :");
    EXPECT_EQ(pty_row_text(*session, 24),
              std::string("console_probe: ended by ") + c.name + " before any record was converted")
        << pty_screen_text(*session);
    expect_modes_restored(*session);
    EXPECT_TRUE(pty_cursor_visible(*session));
    EXPECT_TRUE(pty_pen_in_default_colours(*session));
  }
}

// A crash signal gives the terminal back and still kills the program: the crash (and its
// core dump, where the limits allow one) stays what it is. Sent from outside here, so the
// sanitizers of a checked build have no fault of their own to report. The cursor goes
// where the normal end puts it: column 1 of the row below the screen, as the terminal
// shows it when the crash comes (a 25-row terminal scrolls the screen up one row).
TEST(ConsoleProbe, ACrashSignalGivesTheTerminalBackBelowTheScreenAndStillKills) {
  struct Case {
    int signal_number;
    int rows_at_the_crash;
  };
  const Case cases[] = {{SIGSEGV, 25}, {SIGBUS, 25},  {SIGFPE, 25}, {SIGILL, 25},
                        {SIGABRT, 25}, {SIGTRAP, 25}, {SIGSYS, 25}, {SIGSEGV, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.signal_number << " at " << c.rows_at_the_crash);
    TempDir dir;  // where a core dump would land
    PtyOptions options;
    options.working_directory = dir.path;
    const std::string line = "ulimit -c 0; exec '" + std::string(CONSOLE_PROBE_PATH) + "'";
    PtySessionPtr session = pty_start({"/bin/sh", "-c", line}, options);
    // The screen drawn whole before the crash: what a crash cuts off is not in question.
    ASSERT_TRUE(pty_wait_for(*session, at_prompt)) << pty_screen_text(*session);
    if (c.rows_at_the_crash != 25) {
      pty_resize(*session, c.rows_at_the_crash, 80);
      pty_send(*session, "ab");  // echoed once the size change has been taken in
      ASSERT_TRUE(prompt_line_is(*session, "ENTER TARGET FILE NAME : ab"));
      ASSERT_TRUE(cursor_at(*session, 10, ECHO_COLUMN + 2)) << pty_screen_text(*session);
    }
    pty_signal(*session, c.signal_number);
    pty_wait_exit(*session);
    EXPECT_EQ(pty_killed_by(*session), c.signal_number);
    expect_modes_restored(*session);
    EXPECT_TRUE(pty_cursor_visible(*session));
    EXPECT_TRUE(pty_pen_in_default_colours(*session));

    const int below = c.rows_at_the_crash == 25 ? 25 : 26;
    const int scrolled = c.rows_at_the_crash == 25 ? 1 : 0;
    EXPECT_EQ(pty_cursor_row(*session), below) << pty_screen_text(*session);
    EXPECT_EQ(pty_cursor_column(*session), 1);
    EXPECT_EQ(pty_row_text(*session, below), "");
    EXPECT_EQ(pty_cell(*session, below - 1, 80).background, BLUE);
    EXPECT_NE(pty_row_text(*session, 5 - scrolled).find("PERSON CONVERSION PROGRAM"),
              std::string::npos)
        << pty_screen_text(*session);
  }
}

// A crash signal that is no fault to repeat (a memory error reported early, a trap, one
// that someone sent) is raised again at once once the terminal is given back: the run
// never goes on on a terminal in its normal modes. Sent by the probe to itself with the
// code the kernel would give it.
TEST(ConsoleProbe, ACrashSignalThatWouldNotRepeatIsRaisedAgainAtOnce) {
  struct Case {
    int signal_number;
    int code;
  };
  const Case cases[] = {
      {SIGBUS, BUS_MCEERR_AO}, {SIGTRAP, TRAP_BRKPT}, {SIGSEGV, SI_QUEUE}, {SIGBUS, SI_TKILL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.signal_number << " with code " << c.code);
    TempDir dir;  // where a core dump would land
    PtyOptions options;
    options.working_directory = dir.path;
    const std::string line = "ulimit -c 0; exec '" + std::string(CONSOLE_PROBE_PATH) + "' queue " +
                             std::to_string(c.signal_number) + " " + std::to_string(c.code);
    PtySessionPtr session = pty_start({"/bin/sh", "-c", line}, options);
    pty_wait_exit(*session);
    EXPECT_EQ(pty_killed_by(*session), c.signal_number);
    EXPECT_EQ(pty_screen_text(*session).find("WENT ON"), std::string::npos)
        << pty_screen_text(*session);
    expect_modes_restored(*session);
    EXPECT_TRUE(pty_cursor_visible(*session));
    EXPECT_TRUE(pty_pen_in_default_colours(*session));
  }
}

}  // namespace

namespace {

TEST(ConsoleProbe, AClosedTerminalEndsTheRunAtThePromptAndInTheRecordLoop) {
  PtySessionPtr at_prompt = probe_at_prompt();
  pty_hang_up(*at_prompt);
  EXPECT_EQ(pty_wait_exit(*at_prompt), 129);  // the hang-up's SIGHUP

  PtySessionPtr in_loop = probe_at_prompt("loop");
  pty_send(*in_loop, "100000000\r");
  ASSERT_TRUE(pty_wait_for_text(*in_loop, 12, "1"));
  pty_hang_up(*in_loop);
  EXPECT_EQ(pty_wait_exit(*in_loop), 129);
}

}  // namespace
