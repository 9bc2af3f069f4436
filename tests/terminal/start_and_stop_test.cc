// The edges of the environment a program is started in and stopped by: closed standard
// descriptors, too few descriptors, signals during the record loop, Alt keys, terminals
// that cannot place the cursor or want no colour, and terminals larger than the screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace {

constexpr char PROMPT[] = "ENTER TARGET FILE NAME :";
constexpr PtyColour RED{0xAA, 0x00, 0x00};

void expect_modes_restored(const PtySession& session) {
  EXPECT_TRUE(pty_modes_equal(pty_modes_now(session), pty_modes_at_start(session)));
}

bool at_prompt(const PtySession& session) {
  return pty_row_text(session, 10).find(PROMPT) != std::string::npos &&
         pty_cursor_visible(session) && pty_cursor_column(session) == 37;
}

// A shell line run on the pty in `dir`, the program started by exec so that it is the
// process the pty's signals reach.
PtySessionPtr start_shell(const TempDir& dir, const std::string& line, PtyOptions options = {}) {
  options.working_directory = dir.path;
  return pty_start({"/bin/sh", "-c", line}, options);
}

// A closed input is an ordinary end of input, met at the first key wait; the program's
// own pipes and files never take the place of a closed descriptor. An input that cannot
// be read at all is no end of input but a failure, explained with the system's reason.
TEST(StartAndStop, ClosedStandardDescriptorsAreOpenedOnTheNullDeviceAndUnreadableOnesFail) {
  const std::string UNREADABLE = "person_convert: cannot read standard input (Is a directory)";
  struct Case {
    const char* redirections;
    std::string input;
    int status;
    bool draws;             // the dialog shows on the pty (standard output is still the pty)
    std::string explained;  // what standard error, the pty, shows after the end
  } cases[] = {
      {"<&-", "", 130, true, "person_convert: the input ended at a prompt; nothing was converted"},
      {"<&- >&- 2>&-", "", 130, false, ""},
      {"<in.txt >&-", "NEWDATA\n0\n", 0, false, "person_convert: nothing was converted"},
      {"<in.txt 2>&-", "NEWDATA\n0\n", 0, true, ""},
      {"<.", "", 1, true, UNREADABLE},
      {"<. >/dev/null", "", 1, false, UNREADABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirections);
    TempDir dir;
    write_file_bytes("persfile", "");
    write_file_bytes("in.txt", c.input);
    PtySessionPtr session =
        start_shell(dir, std::string("exec '") + PERSON_CONVERT_PATH + "' " + c.redirections);
    EXPECT_EQ(pty_wait_exit(*session), c.status) << pty_output(*session);
    EXPECT_EQ(pty_screen_text(*session).find("PERSON CONVERSION PROGRAM") != std::string::npos,
              c.draws)
        << pty_screen_text(*session);
    if (!c.draws) {
      EXPECT_EQ(pty_output(*session), c.explained.empty() ? "" : c.explained + "\r\n");
    } else {
      EXPECT_NE(pty_screen_text(*session).find(c.explained + "\n"), std::string::npos);
    }
    expect_modes_restored(*session);
    EXPECT_EQ(directory_entries("."), (std::vector<std::string>{"in.txt", "persfile"}));
  }
}

// Without a descriptor left for its wake pipe the program could not see Ctrl-C at a
// prompt: it refuses to start, on standard error, before it touches the terminal. With
// just enough it runs, and Ctrl-C still ends it as the break key.
TEST(StartAndStop, TooFewDescriptorsRefuseTheStartAndJustEnoughStillTakeCtrlC) {
  PtySessionPtr refused = pty_start({CONSOLE_PROBE_PATH, "descriptors", "4"});
  EXPECT_EQ(pty_wait_exit(*refused), 1);
  EXPECT_EQ(pty_output(*refused),
            "console_probe: cannot watch the keys and signals (Too many open files)\r\n");
  expect_modes_restored(*refused);

  PtySessionPtr session = pty_start({CONSOLE_PROBE_PATH, "descriptors", "5"});
  ASSERT_TRUE(pty_wait_for(*session, at_prompt)) << pty_screen_text(*session);
  pty_send(*session, "ab\x03");
  EXPECT_EQ(pty_wait_exit(*session), 130);
  expect_modes_restored(*session);
  EXPECT_TRUE(pty_cursor_visible(*session));
}

// A terminate signal, Ctrl-\ or any other signal that would end the program in the record
// loop ends the run as Ctrl-C does, with its own status: whole records kept, the run's
// display left on the screen, the line saying where it stopped.
TEST(StartAndStop, SignalsInTheRecordLoopKeepWholeRecordsAndGiveTheirStatus) {
  struct Case {
    const char* name;
    int signal_number;  // sent with kill; 0: `key` is typed
    const char* key;
    int status;
    const char* line;
  } cases[] = {
      {"terminate", SIGTERM, "", 143, "person_convert: broken off in record "},
      {"Ctrl-\\", 0, "\x1c", 131, "person_convert: broken off in record "},
      {"user signal", SIGUSR1, "", 138, "person_convert: ended by SIGUSR1 in record "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file_bytes("persfile", "");
    PtySessionPtr session = start_shell(dir, std::string("exec '") + PERSON_CONVERT_PATH + "'");
    ASSERT_TRUE(pty_wait_for_text(*session, 10, PROMPT)) << pty_screen_text(*session);
    pty_send(*session, "NEWDATA\r1000000\r");
    ASSERT_TRUE(pty_wait_for(*session, [](const PtySession& s) {
      return pty_number_after(s, 16, "FILE LENGTH ") >= 1500;
    })) << pty_screen_text(*session);
    if (c.signal_number != 0) {
      pty_signal(*session, c.signal_number);
    } else {
      pty_send(*session, c.key);
    }
    EXPECT_EQ(pty_wait_exit(*session), c.status);
    std::string written = file_bytes("NEWDATA.PER");
    EXPECT_GE(written.size(), 1500u);
    EXPECT_EQ(written.size() % 150, 0u);
    EXPECT_NE(pty_screen_text(*session).find("CONVERTING RECORD NO. "), std::string::npos);
    // The line may be longer than the terminal is wide: it is looked for in the bytes.
    const std::string& output = pty_output(*session);
    const std::size_t line = output.rfind(c.line);
    ASSERT_NE(line, std::string::npos) << pty_screen_text(*session);
    const long stopped_in = std::atol(output.c_str() + line + std::string(c.line).size());
    EXPECT_NE(
        output.find("; records 1 to " + std::to_string(stopped_in - 1) + " are in NEWDATA.PER\r\n",
                    line),
        std::string::npos)
        << output.substr(line);
    EXPECT_EQ(written.size(), static_cast<std::size_t>(stopped_in - 1) * 150);
    expect_modes_restored(*session);
  }
}

// Without a terminal anywhere nothing is drawn as time passes, and the console hears of
// no screen change but the one after a signal: a stop is still honoured at once, and the
// run goes on where it was once continued.
TEST(StartAndStop, AStopInARecordLoopWithoutATerminalIsHonoured) {
  TempDir dir;
  write_file_bytes("persfile", "");
  write_file_bytes("in.txt", "NEWDATA\n100000000\n");
  PtySessionPtr session = start_shell(
      dir, std::string("exec '") + PERSON_CONVERT_PATH + "' <in.txt >out.txt 2>err.txt");
  auto written = [] {
    struct stat status {};
    return stat("NEWDATA.PER", &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
  };
  // Polls the target until `done` holds, as long as the harness waits for a screen.
  auto wait_until = [](const std::function<bool()>& done) {
    for (int i = 0; i < PTY_WAIT_MS / 10 && !done(); ++i) usleep(10000);
    return done();
  };
  ASSERT_TRUE(wait_until([&] { return written() >= 1500; })) << written();
  pty_signal(*session, SIGTSTP);
  ASSERT_TRUE(pty_wait_stopped(*session));
  std::size_t at_stop = written();
  usleep(100000);
  EXPECT_EQ(written(), at_stop);
  pty_signal(*session, SIGCONT);
  EXPECT_TRUE(wait_until([&] { return written() > at_stop; }));
  pty_signal(*session, SIGTERM);
  EXPECT_EQ(pty_wait_exit(*session), 143);
  EXPECT_EQ(written() % 150, 0u);
}

// A signal ignored by whoever started the program (nohup, a background job of a script)
// stays ignored: it neither breaks the run off nor stops it, and the dialog goes on.
TEST(StartAndStop, SignalsIgnoredAtTheStartStayIgnored) {
  TempDir dir;
  write_file_bytes("persfile", "");
  PtySessionPtr session =
      start_shell(dir, std::string("trap '' HUP INT QUIT TERM TSTP USR1 ALRM; exec '") +
                           PERSON_CONVERT_PATH + "'");
  ASSERT_TRUE(pty_wait_for_text(*session, 10, PROMPT)) << pty_screen_text(*session);
  for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGUSR1, SIGALRM}) {
    pty_signal(*session, signal_number);
  }
  pty_send(*session, "\x03\x1c\x1a");  // Ctrl-C, Ctrl-\ and Ctrl-Z send the same signals
  EXPECT_EQ(pty_wait_exit(*session, 300), -1) << pty_screen_text(*session);
  EXPECT_FALSE(pty_wait_stopped(*session, 100));
  pty_send(*session, "NEWDATA\r3\r");
  EXPECT_EQ(pty_wait_exit(*session), 0) << pty_screen_text(*session);
  EXPECT_EQ(file_bytes("NEWDATA.PER").size(), 450u);
  expect_modes_restored(*session);
}

// A terminal closed at a prompt is a hang-up even where no SIGHUP reaches the program:
// it was started by a shell (only the session's leader gets the signal) or with the
// hang-up signal ignored (nohup). The shell outlives the hang-up to keep the status. As
// the session's leader the program gets the SIGHUP with the close: the line is the same.
TEST(StartAndStop, ATerminalClosedAtAPromptIsAHangUpWithoutItsSignal) {
  struct Case {
    const char* name;
    const char* start;  // what starts the program under the shell that ignores SIGHUP
  } cases[] = {
      {"hang-up signal ignored", ""},
      {"not the session's leader", "env --default-signal=HUP "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file_bytes("persfile", "");
    PtySessionPtr session =
        start_shell(dir, std::string("trap '' HUP; ") + c.start + "'" + PERSON_CONVERT_PATH +
                             "' 2>err.txt; echo $? >status.txt");
    ASSERT_TRUE(pty_wait_for(*session, at_prompt)) << pty_screen_text(*session);
    pty_send(*session, "NEW");
    ASSERT_TRUE(pty_wait_for_text(*session, 10, "NAME : NEW"));
    pty_hang_up(*session);
    EXPECT_EQ(pty_wait_exit(*session), 0);
    EXPECT_EQ(file_bytes("status.txt"), "129\n");
    EXPECT_EQ(file_bytes("err.txt"),
              "person_convert: the terminal was closed at a prompt; nothing was converted\n");
    EXPECT_EQ(directory_entries("."),
              (std::vector<std::string>{"err.txt", "persfile", "status.txt"}));
  }
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("the session's leader, round " + std::to_string(round));
    TempDir dir;
    write_file_bytes("persfile", "");
    PtySessionPtr session =
        start_shell(dir, std::string("exec '") + PERSON_CONVERT_PATH + "' 2>err.txt");
    ASSERT_TRUE(pty_wait_for(*session, at_prompt)) << pty_screen_text(*session);
    pty_send(*session, "NEW");
    ASSERT_TRUE(pty_wait_for_text(*session, 10, "NAME : NEW"));
    pty_hang_up(*session);
    EXPECT_EQ(pty_wait_exit(*session), 129);
    EXPECT_EQ(file_bytes("err.txt"),
              "person_convert: the terminal was closed at a prompt; nothing was converted\n");
  }
}

// A terminal closed during the record loop of a program that no SIGHUP reaches (it is not
// the session's leader) ends the run as the hang-up would: status 129, whole records only,
// and the line that says what the target holds. With the hang-up signal ignored (nohup)
// the run goes on to its end without its screen, as whoever started it asked.
TEST(StartAndStop, ATerminalClosedDuringTheRecordLoopIsAHangUpUnlessItIsIgnored) {
  constexpr int RECORDS = 200000;
  struct Case {
    const char* name;
    const char* start;  // what starts the program under the shell that ignores SIGHUP
    const char* status;
  } cases[] = {
      {"not the session's leader", "env --default-signal=HUP ", "129\n"},
      {"hang-up signal ignored", "", "0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file_bytes("persfile", "");
    truncate("persfile", static_cast<off_t>(RECORDS) * 256);
    PtySessionPtr session =
        start_shell(dir, std::string("trap '' HUP; ") + c.start + "'" + PERSON_CONVERT_PATH +
                             "' 2>err.txt; echo $? >status.txt");
    ASSERT_TRUE(pty_wait_for(*session, at_prompt)) << pty_screen_text(*session);
    pty_send(*session, "NEWDATA\r" + std::to_string(RECORDS) + "\r");
    ASSERT_TRUE(pty_wait_for_text(*session, 16, "FILE LENGTH 1")) << pty_screen_text(*session);
    pty_hang_up(*session);
    EXPECT_EQ(pty_wait_exit(*session), 0);
    EXPECT_EQ(file_bytes("status.txt"), c.status);
    std::string written = file_bytes("NEWDATA.PER");
    std::string line = file_bytes("err.txt");
    if (std::string(c.status) == "0\n") {
      EXPECT_EQ(written.size(), RECORDS * 150u);
      EXPECT_EQ(line.rfind("person_convert: 200,000 records converted into NEWDATA.PER", 0), 0u)
          << line;
      continue;
    }
    ASSERT_EQ(written.size() % 150, 0u);
    const std::size_t kept = written.size() / 150;
    ASSERT_GT(kept, 0u);
    ASSERT_LT(kept, static_cast<std::size_t>(RECORDS));
    EXPECT_EQ(line, "person_convert: broken off in record " + std::to_string(kept + 1) +
                        "; records 1 to " + std::to_string(kept) + " are in NEWDATA.PER\n");
  }
}

// Alt and a letter arrive as Escape and the letter in one burst: one key without a
// character (a blank cell), not Escape erasing the line and then the letter.
TEST(StartAndStop, AltAndALetterIsOneKeyWithoutACharacter) {
  PtySessionPtr session = pty_start({CONSOLE_PROBE_PATH});
  ASSERT_TRUE(pty_wait_for(*session, at_prompt)) << pty_screen_text(*session);
  pty_send(*session, "abc");
  ASSERT_TRUE(pty_wait_for_text(*session, 10, "ENTER TARGET FILE NAME : abc"));
  pty_send(*session, "\x1bx");
  pty_send(*session, "d\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
  // Row 12 of the run; the end scrolled the blue screen up one row, and the line that
  // explains the end one more.
  EXPECT_EQ(pty_cells(*session, 10, 12, 12), "TYPED:abc d ") << pty_screen_text(*session);
}

// Keys are read as UTF-8 whatever the locale says, and a typed name reaches the file
// system in UTF-8 as typed: a locale of another character set only draws the screen in
// ASCII.
TEST(StartAndStop, ATypedNameReachesTheFileSystemAsTypedInEveryLocale) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    TempDir dir;
    write_file_bytes("persfile", "");
    PtyOptions options;
    options.environment = {{"TERM", "xterm-256color"}, {"LC_ALL", locale}};
    PtySessionPtr session =
        start_shell(dir, std::string("exec '") + PERSON_CONVERT_PATH + "'", options);
    ASSERT_TRUE(pty_wait_for_text(*session, 10, PROMPT)) << pty_screen_text(*session);
    pty_send(*session, "caf\xc3\xa9\r1\r");
    EXPECT_EQ(pty_wait_exit(*session), 0) << pty_screen_text(*session);
    EXPECT_EQ(directory_entries("."), (std::vector<std::string>{"CAF\xc3\xa9.PER", "persfile"}));
  }
}

// A terminal that cannot place the cursor is refused before anything is drawn; without
// TERM, or without a terminal, the program runs as ever.
TEST(StartAndStop, ADumbTerminalIsRefusedLikeASmallOne) {
  PtyOptions dumb;
  dumb.environment = {{"TERM", "dumb"}, {"LC_ALL", "C.UTF-8"}};
  PtySessionPtr refused = pty_start({CONSOLE_PROBE_PATH}, dumb);
  EXPECT_EQ(pty_wait_exit(*refused), 1);
  EXPECT_EQ(pty_output(*refused),
            "console_probe needs a terminal that can place the cursor; TERM is dumb\r\n");
  expect_modes_restored(*refused);

  // Typing on the terminal with standard output in a file: the refusal is seen there.
  TempDir refused_dir;
  dumb.stdout_file = refused_dir.path + "/out.txt";
  PtySessionPtr redirected = pty_start({CONSOLE_PROBE_PATH}, dumb);
  EXPECT_EQ(pty_wait_exit(*redirected), 1);
  EXPECT_EQ(pty_output(*redirected),
            "console_probe needs a terminal that can place the cursor; TERM is dumb\r\n");
  EXPECT_EQ(file_bytes(refused_dir.path + "/out.txt"), "");

  PtyOptions unset;
  unset.unset_environment = {"TERM"};
  PtySessionPtr session = pty_start({CONSOLE_PROBE_PATH}, unset);
  ASSERT_TRUE(pty_wait_for(*session, at_prompt)) << pty_screen_text(*session);
  pty_send(*session, "\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);

  TempDir dir;
  write_file_bytes("in.txt", "abc\n");
  PtySessionPtr headless =
      start_shell(dir, std::string("TERM=dumb exec '") + CONSOLE_PROBE_PATH + "' <in.txt >out.txt");
  EXPECT_EQ(pty_wait_exit(*headless), 0);
  EXPECT_NE(file_bytes("out.txt").find("TYPED:abc"), std::string::npos);
}

// NO_COLOR: the same screen in the terminal's own colours, not one colour code sent.
TEST(StartAndStop, ANonEmptyNoColorDrawsTheSameScreenWithoutColours) {
  PtyOptions plain;
  plain.environment.emplace_back("NO_COLOR", "1");
  PtySessionPtr session = pty_start({CONSOLE_PROBE_PATH}, plain);
  ASSERT_TRUE(pty_wait_for(*session, at_prompt)) << pty_screen_text(*session);
  EXPECT_EQ(pty_row_text(*session, 5),
            "         ╔══════════════[  PERSON CONVERSION PROGRAM  ]══════════════╗");
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      PtyCell cell = pty_cell(*session, row, column);
      ASSERT_TRUE(cell.default_foreground && cell.default_background) << row << "," << column;
    }
  }
  const std::string& bytes = pty_output(*session);
  EXPECT_EQ(bytes.find("38;2;"), std::string::npos);
  EXPECT_EQ(bytes.find("[0;3"), std::string::npos);
  pty_send(*session, "\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);

  PtyOptions empty;
  empty.environment.emplace_back("NO_COLOR", "");
  PtySessionPtr coloured = pty_start({CONSOLE_PROBE_PATH}, empty);
  ASSERT_TRUE(pty_wait_for(*coloured, at_prompt));
  EXPECT_EQ(pty_cell(*coloured, 5, 10).foreground, RED);
  pty_send(*coloured, "\r");
  EXPECT_EQ(pty_wait_exit(*coloured), 0);
}

// Blank in the terminal's own colours: nothing from before, nothing drawn.
bool untouched_blank(const PtySession& session, int row, int column) {
  PtyCell cell = pty_cell(session, row, column);
  return cell.character == U' ' && cell.default_background;
}

// Row 26 is left out: the line that explains the end comes there.
bool blank_beside_and_below_the_screen(const PtySession& session) {
  for (int row = 1; row <= 30; ++row) {
    if (row == 26) continue;
    for (int column = row <= 25 ? 81 : 1; column <= 100; ++column) {
      if (!untouched_blank(session, row, column)) return false;
    }
  }
  return true;
}

// On a terminal larger than 80 x 25 full of older output, the first clear leaves only the
// screen; at the end the cursor goes below it, no scroll needed: the line that explains
// the end comes on row 26, the shell's next line on row 27.
TEST(StartAndStop, ALargerTerminalShowsNothingBesideOrBelowTheScreen) {
  TempDir dir;
  PtyOptions large;
  large.rows = 30;
  large.columns = 100;
  std::string fill = "i=0; while [ $i -lt 30 ]; do printf '%0100d' 0; i=$((i+1)); done; ";
  PtySessionPtr session = start_shell(dir, fill + "exec '" + CONSOLE_PROBE_PATH + "' error", large);
  ASSERT_TRUE(pty_wait_for(*session, at_prompt)) << pty_screen_text(*session);
  EXPECT_TRUE(blank_beside_and_below_the_screen(*session)) << pty_screen_text(*session);
  pty_send(*session, "x\r");
  EXPECT_EQ(pty_wait_exit(*session), 1);
  EXPECT_EQ(pty_row_text(*session, 12).rfind("Error 76  at pgm-ctr:", 0), 0u)
      << pty_screen_text(*session);
  EXPECT_TRUE(blank_beside_and_below_the_screen(*session)) << pty_screen_text(*session);
  EXPECT_NE(pty_row_text(*session, 5).find("PERSON CONVERSION PROGRAM"), std::string::npos);
  EXPECT_EQ(pty_row_text(*session, 26), "console_probe: error 76 (path not found) at 0");
  EXPECT_EQ(pty_cursor_row(*session), 27);
  EXPECT_EQ(pty_cursor_column(*session), 1);
}

}  // namespace
