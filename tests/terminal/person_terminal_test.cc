// person_convert on a pseudo-terminal: Ctrl-C during a long record loop, and the error
// line that stays on the terminal after the program has ended.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace {

std::string zeros(std::size_t n) { return std::string(n, '\0'); }
std::string spaces(std::size_t n) { return std::string(n, ' '); }

// The new record for an old record of 256 zero bytes, field by field.
const std::string NEW_FROM_ZEROS = std::string("\x14\0", 2) + zeros(20) + zeros(25) +
                                   std::string("\0 ", 2) + zeros(4) + zeros(15) + zeros(16) +
                                   spaces(4) + zeros(4) + zeros(15) + spaces(15) + zeros(16) +
                                   spaces(2) + zeros(4) + std::string("\x1E\0", 2) + zeros(4);

// True once row 16 shows a file length of at least `bytes` after "FILE LENGTH".
std::function<bool(const PtySession&)> shows_length_of_at_least(long bytes) {
  return [bytes](const PtySession& session) {
    return pty_number_after(session, 16, "FILE LENGTH ") >= bytes;
  };
}

// Starts the program in `dir` beside an empty old file, whose records all read as zeros.
PtySessionPtr start_in(const TempDir& dir) {
  write_file_bytes(dir.path + "/persfile", "");
  PtyOptions options;
  options.working_directory = dir.path;
  return pty_start({PERSON_CONVERT_PATH}, options);
}

TEST(PersonTerminal, CtrlCDuringTheLoopLeavesWholeRecordsAndExits130) {
  TempDir dir;
  auto session = start_in(dir);
  ASSERT_TRUE(pty_wait_for_text(*session, 10, "ENTER TARGET FILE NAME : "))
      << pty_screen_text(*session);
  pty_send(*session, "NEWDATA\r");
  ASSERT_TRUE(pty_wait_for_text(*session, 11, "ENTER NUMBER OF RECORDS IN PERSFILE : "));
  pty_send(*session, "1000000\r");
  ASSERT_TRUE(pty_wait_for(*session, shows_length_of_at_least(1500))) << pty_screen_text(*session);
  pty_send(*session, "\x03");
  ASSERT_EQ(pty_wait_exit(*session, 20000), 130) << pty_screen_text(*session);

  std::string written = file_bytes(dir.path + "/NEWDATA.PER");
  ASSERT_GE(written.size(), 1500u);
  ASSERT_LT(written.size(), 1000000u * 150u);
  ASSERT_EQ(written.size() % 150, 0u);
  for (std::size_t at = 0; at < written.size(); at += 150) {
    ASSERT_EQ(written.substr(at, 150), NEW_FROM_ZEROS) << "record at " << at;
  }
  // The run's display stays: the screen was neither reset nor cleared.
  EXPECT_NE(pty_screen_text(*session).find("CONVERTING RECORD NO."), std::string::npos);
  // The number's leading blank lands on the label's colon; the length follows its label.
  EXPECT_EQ(pty_cells(*session, 12, 12, 22), "CONVERTING RECORD NO. ") << pty_screen_text(*session);
  EXPECT_TRUE(std::isdigit(pty_cells(*session, 12, 34, 1)[0])) << pty_screen_text(*session);
  EXPECT_EQ(pty_cells(*session, 16, 14, 12), "FILE LENGTH ") << pty_screen_text(*session);
  EXPECT_TRUE(std::isdigit(pty_cells(*session, 16, 26, 1)[0])) << pty_screen_text(*session);
}

// A normal end leaves every cell a blank in light grey on black.
TEST(PersonTerminal, CountOfThreeWritesThreeRecordsAndClearsTheScreen) {
  TempDir dir;
  auto session = start_in(dir);
  ASSERT_TRUE(pty_wait_for_text(*session, 10, "ENTER TARGET FILE NAME : "));
  pty_send(*session, "NEWDATA\r3\r");
  ASSERT_EQ(pty_wait_exit(*session), 0) << pty_screen_text(*session);
  EXPECT_EQ(file_bytes(dir.path + "/NEWDATA.PER"),
            NEW_FROM_ZEROS + NEW_FROM_ZEROS + NEW_FROM_ZEROS);
  EXPECT_EQ(pty_screen_text(*session), std::string(25, '\n'));
  const PtyColour light_grey{0xAA, 0xAA, 0xAA};
  const PtyColour black{0, 0, 0};
  for (auto [row, column] : {std::pair{1, 1}, {12, 33}, {16, 14}, {25, 80}}) {
    PtyCell cell = pty_cell(*session, row, column);
    EXPECT_EQ(cell.foreground, light_grey) << row << "," << column;
    EXPECT_EQ(cell.background, black) << row << "," << column;
  }
}

TEST(PersonTerminal, ErrorLineStaysAfterTheEnd) {
  TempDir dir;
  auto session = start_in(dir);
  ASSERT_TRUE(pty_wait_for_text(*session, 10, "ENTER TARGET FILE NAME : "));
  pty_send(*session, "nodir/x\r3\r");
  EXPECT_EQ(pty_wait_exit(*session), 1);
  EXPECT_NE(pty_screen_text(*session).find("Error 76  at pgm-ctr: 160"), std::string::npos)
      << pty_screen_text(*session);
  EXPECT_FALSE(pty_used_alternate_screen(*session));
}

}  // namespace
