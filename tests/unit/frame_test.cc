// The program frame: exit statuses, the error line, pending numeric errors, the break
// key and the start-up refusals.
#include "frame/frame.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "records/record_file.h"
#include "run/break_key.h"
#include "screen/line_input.h"
#include "screen/screen.h"
#include "support/in_child.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"
#include "support/thrown.h"

namespace {

// Set by a test to make the one screen of the run unobtainable.
bool refuse_screen_memory = false;

}  // namespace

// The start-up takes its screen with the non-throwing new; this stand-in can refuse it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (refuse_screen_memory && size == sizeof(TextScreen)) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

// Every row holds its own letter, yellow on blue.
void fill_rows_with_yellow_letters() {
  set_colour(14, 1, COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
  clear_screen();
  fill_rows_with_letters();
}

std::string letters_row(char letter) { return std::string(80, letter); }

TEST(Frame, ExitStatuses) {
  struct {
    std::function<void()> run;
    int status;
    bool ends_inside;  // nothing after `run` is carried out
  } cases[] = {
      {[] {}, EXIT_STATUS_NORMAL, false},
      {[] { end_program(); }, EXIT_STATUS_NORMAL, true},
      {[] { report_error(53); }, EXIT_STATUS_FAILED, true},
      {[] {
         request_break();
         write_text("x");
       },
       EXIT_STATUS_INTERRUPTED, true},
  };
  for (const auto& c : cases) {
    ScriptedConsole console;
    bool went_on = false;
    int status = run_scripted(console, [&] {
      c.run();
      went_on = true;
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(went_on, !c.ends_inside);
    EXPECT_TRUE(console.given_back);
  }
}

TEST(Frame, ErrorLineIsWrittenOnTheRowBelowTheCursorInLightGrey) {
  ScriptedConsole console;
  int status = run_scripted(console, [] {
    fill_rows_with_yellow_letters();
    move_cursor(12, 40);
    statement_boundary(305);
    report_error(76);
  });
  EXPECT_EQ(status, EXIT_STATUS_FAILED);
  const TextScreen& screen = console.final_screen;
  const std::string line = "Error 76  at pgm-ctr: 305 ";
  EXPECT_EQ(row_codes(screen, 13), line + std::string(54, 'M'));
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(screen.attributes[12][column - 1], column <= 26 ? 0x07 : 0x1E) << column;
  }
  EXPECT_EQ(row_codes(screen, 12), letters_row('L'));
  EXPECT_EQ(screen.cursor_row, 13);
  EXPECT_EQ(screen.cursor_column, 27);
  EXPECT_EQ(screen.current_attribute, 0x07);
}

TEST(Frame, ErrorLineRowFollowsTheCursor) {
  struct {
    int row, column;  // column 0: a deferred break after a text that ended at row 24, column 80
    int error_row, scrolls;
  } cases[] = {
      {1, 1, 2, 0}, {12, 80, 13, 0}, {23, 5, 24, 0}, {24, 5, 24, 1}, {25, 5, 24, 1}, {24, 0, 24, 2},
  };
  for (const auto& c : cases) {
    ScriptedConsole console;
    run_scripted(console, [&] {
      fill_rows_with_yellow_letters();
      if (c.column == 0) {
        move_cursor(24, 80);
        write_text("x");
      } else {
        move_cursor(c.row, c.column);
      }
      report_error(5);
    });
    const TextScreen& screen = console.final_screen;
    SCOPED_TRACE(testing::Message() << "cursor at " << c.row << "," << c.column);
    EXPECT_EQ(row_text(screen, c.error_row).substr(0, 22), "Error 5  at pgm-ctr: 0");
    EXPECT_EQ(row_codes(screen, 10), letters_row(static_cast<char>('J' + c.scrolls)));
    EXPECT_EQ(row_codes(screen, 25), letters_row('Y'));
  }
}

TEST(Frame, PendingNumericErrors) {
  struct {
    std::function<void()> run;
    std::string line;
  } cases[] = {
      // Reported at the end of the statement that failed, with that statement's place.
      {[] {
         statement_boundary(10);
         raise_numeric_error(6);
         statement_boundary(20);
       },
       "Error 6  at pgm-ctr: 10"},
      // An error raised later in the same statement gives way to the pending one.
      {[] {
         statement_boundary(10);
         raise_numeric_error(11);
         report_error(76);
       },
       "Error 11  at pgm-ctr: 10"},
      // An earlier pending one stays.
      {[] {
         statement_boundary(30);
         raise_numeric_error(11);
         raise_numeric_error(6);
         statement_boundary(40);
       },
       "Error 11  at pgm-ctr: 30"},
      {[] {
         statement_boundary(10);
         statement_boundary(20);
       },
       ""},
      // The first statement forgets a pending error.
      {[] {
         raise_numeric_error(6);
         begin_run();
         statement_boundary(20);
       },
       ""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(error_line_of(cases[i].run), cases[i].line) << "case " << i;
  }
}

TEST(Frame, BreakIsHonouredByWritesAndKeyWaitsOnly) {
  struct {
    const char* call;
    std::function<void()> run;
    bool honoured;
  } cases[] = {
      {"write_text", [] { write_text("x"); }, true},
      {"write_text of nothing", [] { write_text(""); }, true},
      {"write_number", [] { write_number(7); }, true},
      {"read_key", [] { read_key(); }, true},
      {"begin_run", [] { begin_run(); }, true},
      {"end_line", [] { end_line(); }, false},
      {"statement_boundary", [] { statement_boundary(5); }, false},
      {"move_cursor", [] { move_cursor(3, 3); }, false},
      {"put_characters", [] { put_characters("x"); }, false},
      {"clear_screen", [] { clear_screen(); }, false},
  };
  for (const auto& c : cases) {
    ScriptedConsole console;
    console.keys = keys_for("typed ahead");
    bool went_on = false;
    int status = run_scripted(console, [&] {
      move_cursor(2, 2);
      request_break();
      c.run();
      went_on = true;
    });
    SCOPED_TRACE(c.call);
    EXPECT_EQ(went_on, !c.honoured);
    EXPECT_EQ(status, c.honoured ? EXIT_STATUS_INTERRUPTED : EXIT_STATUS_NORMAL);
    EXPECT_EQ(console.typeahead_discards, c.honoured ? 1 : 0);
    if (c.honoured) {
      // Nothing was written and no line end followed.
      EXPECT_EQ(row_text(console.final_screen, 2), "");
      EXPECT_EQ(console.final_screen.cursor_row, 2);
      EXPECT_EQ(console.final_screen.cursor_column, 2);
    }
  }
}

// The descriptors this process holds open.
int open_descriptors() {
  DIR* dir = opendir("/proc/self/fd");
  int count = 0;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

TEST(Frame, EveryEndClosesTheOpenFiles) {
  TempDir dir;
  struct {
    const char* end;
    std::function<void()> run;
  } cases[] = {
      {"the end of the run", [] {}},
      {"end_program", [] { end_program(); }},
      {"an error report", [] { report_error(61); }},
      {"a pending numeric error",
       [] {
         raise_numeric_error(6);
         statement_boundary(20);
       }},
      {"a break",
       [] {
         request_break();
         write_text("x");
       }},
  };
  for (const auto& c : cases) {
    ScriptedConsole console;
    const int before = open_descriptors();
    int held = 0;
    run_scripted(console, [&] {
      open_record_file("old", "R", 1, 16);
      open_record_file("new", "R", 2, 8);
      held = open_descriptors();
      c.run();
    });
    SCOPED_TRACE(c.end);
    EXPECT_EQ(held, before + 2);
    EXPECT_EQ(open_descriptors(), before);
  }
}

// Closes the descriptor this process holds for `name` behind the record files' back, so
// that their own close of it fails.
void close_descriptor_of(const std::string& name) {
  DIR* dir = opendir("/proc/self/fd");
  int found = -1;
  while (dirent* entry = readdir(dir)) {
    char target[4096];
    std::string link = std::string("/proc/self/fd/") + entry->d_name;
    ssize_t length = readlink(link.c_str(), target, sizeof target);
    std::string path(target, length > 0 ? static_cast<std::size_t>(length) : 0);
    if (path.size() > name.size() && path.ends_with("/" + name)) found = std::atoi(entry->d_name);
  }
  closedir(dir);
  ASSERT_GE(found, 0) << name;
  close(found);
}

// The end shows the error line first, then closes the files: a close that fails shows
// its own line below it, and the file after it is closed all the same.
TEST(Frame, FailingCloseAtTheEndShowsItsOwnErrorLine) {
  struct {
    const char* end;
    std::function<void()> run;
    int status;
    std::vector<std::string> lines;  // rows 11 and 12
  } cases[] = {
      {"the end of the run",
       [] { statement_boundary(30); },
       EXIT_STATUS_FAILED,
       {"Error 51  at pgm-ctr: 30", ""}},
      {"an error report",
       [] {
         statement_boundary(40);
         report_error(61);
       },
       EXIT_STATUS_FAILED,
       {"Error 61  at pgm-ctr: 40", "Error 51  at pgm-ctr: 40"}},
      {"a break",
       [] {
         request_break();
         write_text("x");
       },
       EXIT_STATUS_FAILED,
       {"Error 51  at pgm-ctr: 0", ""}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ScriptedConsole console;
    const int before = open_descriptors();
    int status = run_scripted(console, [&] {
      open_record_file("first", "R", 1, 16);
      open_record_file("second", "R", 2, 8);
      close_descriptor_of("FIRST");
      move_cursor(10, 1);
      c.run();
    });
    SCOPED_TRACE(c.end);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(row_text(console.final_screen, 11), c.lines[0]);
    EXPECT_EQ(row_text(console.final_screen, 12), c.lines[1]);
    EXPECT_TRUE(console.given_back);
    EXPECT_EQ(open_descriptors(), before);
  }
}

TEST(Frame, ErrorLineIsWrittenEvenWithABreakPending) {
  std::string line = error_line_of([] {
    request_break();
    report_error(61);
  });
  EXPECT_EQ(line, "Error 61  at pgm-ctr: 0");
}

TEST(Frame, ExceptionsOfTheRunBecomeErrorLines) {
  EXPECT_EQ(error_line_of([] { throw std::bad_alloc(); }), "Error 14  at pgm-ctr: 0");
  EXPECT_EQ(error_line_of([] {
              statement_boundary(7);
              throw std::logic_error("fault");
            }),
            "Error 51  at pgm-ctr: 7");
}

// The default action of the file-size signal ends a process; the start-up turns it off,
// so a write past the limit is error 61 and the run ends as after any error.
TEST(Frame, FileSizeLimitIsAnErrorAndNoSignal) {
  TempDir dir;
  auto default_action_and_limit = [] {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{100, 100};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  };
  std::string line = result_in_child(default_action_and_limit, [] {
    return error_line_of([] {
      MappedField field;
      open_record_file("big", "R", 2, 150);
      begin_field_map(2);
      map_field(150, field);
      statement_boundary(300);
      write_record(2, 1);
    });
  });
  EXPECT_EQ(line, "Error 61  at pgm-ctr: 300");
  EXPECT_EQ(file_bytes("BIG"), "");
}

// A refusal of the terminal has the program as its subject; a fault of the process is a
// line like the others beside the screen.
TEST(Frame, StartUpRefusals) {
  bool ran = false;
  const struct {
    ConsoleRefusal refusal;
    const char* line;
  } cases[] = {
      {{"needs a terminal of 80 x 25", true, false}, "probe needs a terminal of 80 x 25\n"},
      {{"needs a terminal of 80 x 25", true, true}, "probe needs a terminal of 80 x 25\n"},
      {{"cannot watch the keys (Too many open files)", false, true},
       "probe: cannot watch the keys (Too many open files)\n"},
  };
  for (const auto& c : cases) {
    ScriptedConsole refusing;
    refusing.refusal = c.refusal;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = run_scripted(
        refusing, [&] { ran = true; }, "probe");
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    const bool on_standard_error = c.refusal.on_standard_error;
    EXPECT_EQ(on_standard_error ? err : out, c.line);
    EXPECT_EQ(on_standard_error ? out : err, "");
    EXPECT_EQ(status, EXIT_STATUS_FAILED);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(refusing.given_back);
  }

  ScriptedConsole console;
  refuse_screen_memory = true;
  testing::internal::CaptureStdout();
  int status = run_scripted(console, [&] { ran = true; });
  refuse_screen_memory = false;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Program too big to fit in memory");
  EXPECT_EQ(status, EXIT_STATUS_FAILED);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(console.taken_over);
}

// A final screen the console could not show turns a normal end into a failure; every
// other end keeps its status. The console's line comes after the run's explanation.
TEST(Frame, AFinalScreenThatCannotBeShownIsReportedAndFailsANormalEnd) {
  struct {
    std::function<void()> run;
    int status;
  } cases[] = {
      {[] {}, EXIT_STATUS_FAILED},
      {[] { report_error(53); }, EXIT_STATUS_FAILED},
      {[] { break_off(); }, EXIT_STATUS_INTERRUPTED},
      {[] { break_off(EXIT_STATUS_SIGNAL_BASE + 15); }, 143},
  };
  for (const auto& c : cases) {
    ScriptedConsole console;
    console.give_back_report = "cannot write the final screen (Broken pipe)";
    int status = run_scripted(console, c.run, "probe");
    ASSERT_FALSE(console.explained.empty());
    EXPECT_EQ(console.explained.back(), "probe: cannot write the final screen (Broken pipe)");
    EXPECT_EQ(status, c.status);
  }
}

// A signal's break ends the run with its own status, the first of two requests counting.
TEST(Frame, ABreakEndsWithTheStatusItWasRequestedWith) {
  ScriptedConsole console;
  int status = run_scripted(console, [] {
    request_break(EXIT_STATUS_SIGNAL_BASE + 1);
    request_break(EXIT_STATUS_SIGNAL_BASE + 15);
    write_text("x");
  });
  EXPECT_EQ(status, 129);
  EXPECT_EQ(console.typeahead_discards, 1);
}

}  // namespace
