// Every listed converter on a pseudo-terminal, its facts read from its description and its
// records compared with those of a run without a terminal:
// Ctrl-C during a long record loop, a normal end, the error line that stays after the
// end, and the progress line on the terminal while the screen goes to a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converters/converter_list.h"
#include "support/bytes.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace {

// A screen place: `text` from row, column, and a digit in `digit_column` after it.
struct Label {
  int row;
  int column;
  std::string text;
  int digit_column;
};

// What tells one converter apart on the terminal, all of it read from its description.
struct Program {
  std::string name;  // in the test names: what its records are of
  std::string path;
  std::string program;  // as the lines beside the screen name it
  std::string old_file;
  std::uintmax_t old_length;
  std::string extension;
  std::string new_file;
  std::size_t new_length;
  int name_row;
  std::string name_prompt;
  int count_row;
  std::string count_prompt;
  std::string counter_text;  // the loop's label as it stays on the screen
  Label counter;             // the record number after its label
  Label length;              // the file length after its label
  std::pair<int, int> number_cells[2];
};

// The record number overwrites the end of its label from the record column on (its
// leading blank first); the length follows its label with a blank, or starts with its
// blank in the length column when the steps give one.
Program program_of(const ConverterDescription& d) {
  const RunSteps& steps = d.steps;
  std::string record_label(d.record_label.text);
  std::string kept = record_label.substr(0, steps.record_column - steps.record_label.column);
  std::string length_label(d.length_label.text);
  bool length_in_column = steps.length_column != 0;
  int length_digit = length_in_column
                         ? steps.length_column + 1
                         : steps.length_label.column + static_cast<int>(length_label.size()) + 1;
  return {
      .name = std::string(d.records),
      .path = std::string(CONVERTERS_DIR) + "/" + d.name,
      .program = d.name,
      .old_file = std::string(d.old_file),
      .old_length = static_cast<std::uintmax_t>(d.old_record.length),
      .extension = std::string(d.extension),
      .new_file = "NEWDATA" + std::string(d.extension),
      .new_length = static_cast<std::size_t>(d.new_record.length),
      .name_row = d.name_question.row,
      .name_prompt = std::string(d.name_question.prompt),
      .count_row = d.count_question.row,
      .count_prompt = std::string(d.count_question.prompt),
      .counter_text = kept,
      .counter = {steps.record_label.row, steps.record_label.column, kept + " ",
                  steps.record_column + 1},
      .length = {steps.length_label.row, steps.length_label.column, length_label + " ",
                 length_digit},
      .number_cells = {{steps.record_label.row, steps.record_column},
                       {steps.length_label.row,
                        length_in_column ? steps.length_column : steps.length_label.column}},
  };
}

std::vector<Program> listed_programs() {
  std::vector<Program> programs;
  for (const ConverterDescription* program : listed_converters()) {
    programs.push_back(program_of(*program));
  }
  return programs;
}

class ProgramTerminal : public testing::TestWithParam<Program> {
 protected:
  // The new record that an old record of zero bytes gives in a run without a terminal,
  // its answers given as options: a run on the terminal must write the same.
  static const std::string& record_of_zeros() {
    static std::map<std::string, std::string> made;
    const Program& p = GetParam();
    std::string& record = made[p.name];
    if (record.empty()) {
      TempDir dir;
      write_file_bytes(dir.path + "/" + p.old_file, std::string(p.old_length, '\0'));
      std::string command = "cd '" + dir.path + "' && '" + p.path +
                            "' --name ZEROS --count 1 </dev/null >/dev/null 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
      record = file_bytes(dir.path + "/ZEROS" + p.extension);
      EXPECT_EQ(record.size(), p.new_length) << command;
    }
    return record;
  }

  // An old file of `records` records of zero bytes, as a sparse file.
  void write_old_file(const TempDir& dir, std::uintmax_t records) {
    std::string path = dir.path + "/" + GetParam().old_file;
    write_file_bytes(path, "");
    std::filesystem::resize_file(path, records * GetParam().old_length);
  }

  // Starts the program in `dir` beside an old file of `old_records` records (by default
  // an empty one), whose records all read as zeros, and waits for its first question. Its
  // standard error goes to the file `stderr_file` in `dir` when one is named.
  PtySessionPtr start_in(const TempDir& dir, const std::string& stderr_file = "",
                         std::uintmax_t old_records = 0) {
    const Program& p = GetParam();
    write_old_file(dir, old_records);
    PtyOptions options;
    options.working_directory = dir.path;
    if (!stderr_file.empty()) options.stderr_file = dir.path + "/" + stderr_file;
    PtySessionPtr session = pty_start({p.path}, options);
    EXPECT_TRUE(pty_wait_for_text(*session, p.name_row, p.name_prompt))
        << pty_screen_text(*session);
    return session;
  }
};

// How many rows the end scrolled the screen up, found by its frame's top line (row 5 of
// the run): one to put the cursor below all of the screen, more for the lines that
// explain the end on standard error when that is the terminal too.
int rows_scrolled(const PtySession& session) {
  for (int row = 1; row <= 5; ++row) {
    if (pty_row_text(session, row).find("╔") != std::string::npos) return 5 - row;
  }
  return -1;
}

// True once the length place shows a file length of at least `bytes`.
std::function<bool(const PtySession&)> shows_length_of_at_least(const Label& length, long bytes) {
  return [&length, bytes](const PtySession& session) {
    return pty_number_after(session, length.row, length.text) >= bytes;
  };
}

TEST_P(ProgramTerminal, CtrlCDuringTheLoopLeavesWholeRecordsAndExits130) {
  const Program& p = GetParam();
  TempDir dir;
  // The old file holds every record counted: the run never reads past its end.
  auto session = start_in(dir, "", 1000000);
  pty_send(*session, "NEWDATA\r");
  ASSERT_TRUE(pty_wait_for_text(*session, p.count_row, p.count_prompt));
  pty_send(*session, "1000000\r");
  const long ten_records = static_cast<long>(10 * p.new_length);
  ASSERT_TRUE(pty_wait_for(*session, shows_length_of_at_least(p.length, ten_records)))
      << pty_screen_text(*session);
  pty_send(*session, "\x03");
  ASSERT_EQ(pty_wait_exit(*session), 130) << pty_screen_text(*session);

  std::string written = file_bytes(dir.path + "/" + p.new_file);
  ASSERT_GE(written.size(), 10 * p.new_length);
  ASSERT_LT(written.size(), 1000000u * p.new_length);
  ASSERT_EQ(written.size() % p.new_length, 0u);
  for (std::size_t at = 0; at < written.size(); at += p.new_length) {
    ASSERT_EQ(written.substr(at, p.new_length), record_of_zeros()) << "record at " << at;
  }
  // The run's display stays: the screen was neither reset nor cleared, only scrolled up
  // at the end so that what follows it comes below all of it.
  EXPECT_NE(pty_screen_text(*session).find(p.counter_text), std::string::npos);
  const int scrolled = rows_scrolled(*session);
  EXPECT_GE(scrolled, 2) << pty_screen_text(*session);
  for (const Label& label : {p.counter, p.length}) {
    const int length = static_cast<int>(label.text.size());
    const int row = label.row - scrolled;
    EXPECT_EQ(pty_cells(*session, row, label.column, length), label.text)
        << pty_screen_text(*session);
    EXPECT_TRUE(std::isdigit(pty_cells(*session, row, label.digit_column, 1)[0]))
        << pty_screen_text(*session);
  }
  // The screen is the progress display: no progress line beside it, only the line that
  // says where the run stopped, once the terminal is given back.
  EXPECT_EQ(pty_output(*session).find("records/s"), std::string::npos);
  EXPECT_NE(pty_screen_text(*session).find(std::string(p.program) + ": broken off in record "),
            std::string::npos)
      << pty_screen_text(*session);
}

// A normal end leaves every cell a blank in light grey on black, and says what it did on
// standard error.
TEST_P(ProgramTerminal, CountOfThreeWritesThreeRecordsAndClearsTheScreen) {
  const Program& p = GetParam();
  TempDir dir;
  auto session = start_in(dir, "errors.txt");
  pty_send(*session, "NEWDATA\r3\r");
  ASSERT_EQ(pty_wait_exit(*session), 0) << pty_screen_text(*session);
  EXPECT_EQ(file_bytes(dir.path + "/" + p.new_file),
            record_of_zeros() + record_of_zeros() + record_of_zeros());
  EXPECT_EQ(pty_screen_text(*session), std::string(25, '\n'));
  EXPECT_EQ(file_bytes(dir.path + "/errors.txt")
                .rfind(std::string(p.program) + ": 3 records converted into " + p.new_file + " (" +
                           std::to_string(3 * p.new_length) + " bytes) in ",
                       0),
            0u);
  const PtyColour light_grey{0xAA, 0xAA, 0xAA};
  const PtyColour black{0, 0, 0};
  for (auto [row, column] : {std::pair{1, 1}, p.number_cells[0], p.number_cells[1], {25, 80}}) {
    PtyCell cell = pty_cell(*session, row, column);
    EXPECT_EQ(cell.foreground, light_grey) << row << "," << column;
    EXPECT_EQ(cell.background, black) << row << "," << column;
  }
}

TEST_P(ProgramTerminal, ErrorLineStaysAfterTheEnd) {
  TempDir dir;
  auto session = start_in(dir);
  pty_send(*session, "nodir/x\r3\r");
  EXPECT_EQ(pty_wait_exit(*session), 1);
  EXPECT_NE(pty_screen_text(*session).find("Error 76  at pgm-ctr: 160"), std::string::npos)
      << pty_screen_text(*session);
  EXPECT_FALSE(pty_used_alternate_screen(*session));
}

// With the screen going to a pipe and standard error to the terminal, the terminal shows
// the record loop's progress in one line redrawn in place; a break blanks it before the
// line that says where the run stopped. Neither reaches the screen's text or the file.
TEST_P(ProgramTerminal, ProgressOnStandardErrorWhileTheScreenGoesToAPipe) {
  const Program& p = GetParam();
  TempDir dir;
  write_old_file(dir, 10000000);  // every record counted: nothing is read past its end
  write_file_bytes(dir.path + "/keys.txt", "NEWDATA\n10000000\n");
  std::string fifo = dir.path + "/screen.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Open before the program starts, so that its open does not wait; the final screen it
  // writes there is far less than a pipe holds.
  int screen_pipe = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(screen_pipe, 0);
  PtyOptions options;
  options.working_directory = dir.path;
  options.stdin_file = dir.path + "/keys.txt";
  options.stdout_file = fifo;
  auto session = pty_start({p.path}, options);
  ASSERT_TRUE(pty_wait_for(*session, [](const PtySession& s) {
    return pty_output(s).find(" records/s, ") != std::string::npos;
  })) << pty_output(*session);
  pty_signal(*session, SIGINT);
  ASSERT_EQ(pty_wait_exit(*session), 130);

  const std::string output = pty_output(*session);
  const std::string blank_row = "\r" + std::string(79, ' ') + "\r";
  std::smatch end;
  ASSERT_TRUE(std::regex_search(
      output, end,
      std::regex(blank_row + p.program + ": broken off in record ([0-9]+); records 1 to ([0-9]+) " +
                 "are in NEWDATA\\." + p.new_file.substr(8) + "\r\n$")))
      << output.substr(output.size() > 300 ? output.size() - 300 : 0);
  long stopped_in = std::stol(end[1]);
  long done = std::stol(end[2]);
  EXPECT_EQ(done, stopped_in - 1);
  // Every piece between carriage returns before the end is a progress line or blanks.
  const std::regex progress(
      "[0-9,]+ of 10,000,000 records \\([0-9]+%\\), [0-9,]+ records/s, "
      "([0-9]+ s|[0-9:]+|over 99 h) left *");
  std::size_t shown = 0;
  std::size_t from = 0;
  for (std::size_t at; (at = output.find('\r', from)) <= static_cast<std::size_t>(end.position());
       from = at + 1) {
    std::string piece = output.substr(from, at - from);
    if (piece.find_first_not_of(' ') == std::string::npos) continue;
    EXPECT_TRUE(std::regex_match(piece, progress)) << piece;
    ++shown;
  }
  EXPECT_GE(shown, 1u);
  EXPECT_EQ(output.find('\x1b'), std::string::npos);  // no screen drawn on the terminal

  std::string written = file_bytes(dir.path + "/" + p.new_file);
  ASSERT_EQ(written.size(), static_cast<std::size_t>(done) * p.new_length);
  for (std::size_t at = 0; at < written.size(); at += p.new_length) {
    ASSERT_EQ(written.substr(at, p.new_length), record_of_zeros()) << "record at " << at;
  }
  std::string screen;
  char buffer[4096];
  for (ssize_t got; (got = read(screen_pipe, buffer, sizeof buffer)) > 0;) {
    screen.append(buffer, static_cast<std::size_t>(got));
  }
  close(screen_pipe);
  EXPECT_NE(screen.find(std::string(p.count_prompt) + "10000000"), std::string::npos) << screen;
  EXPECT_NE(screen.find(p.counter_text), std::string::npos) << screen;
  EXPECT_EQ(screen.find("records"), std::string::npos) << screen;
}

INSTANTIATE_TEST_SUITE_P(EveryConverter, ProgramTerminal, testing::ValuesIn(listed_programs()),
                         [](const testing::TestParamInfo<Program>& program) {
                           return std::string(program.param.name);
                         });

}  // namespace
