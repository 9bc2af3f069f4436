// The lines beside the screen: each error explained from what was recorded where it was
// raised (the file, the system's reason, the record), and the progress line's text.
#include "run/run_lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "errors/error_numbers.h"
#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "platform/file_fault_seam.h"
#include "records/record_file.h"
#include "run/run_progress.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"
#include "terminal/standard_error.h"

namespace {

// The lines a run inside the frame left beside its screen.
std::vector<std::string> explained_by(const std::function<void()>& run) {
  ScriptedConsole console;
  run_scripted(console, run);
  return console.explained;
}

// A text as the writer of the lines writes it for a scripted run; none for no text.
std::string as_written(const std::string& text) {
  speak_as(SCRIPTED_PROGRAM);
  return text.empty() ? "" : line_beside_screen(text);
}

void write_one_record(const std::string& name) {
  open_record_file(name, "R", 2, 150);
  write_record(2, 1);
}

TEST(RunLines, AnErrorIsExplainedWithWhatFailedWhereItWasRaised) {
  struct Case {
    const char* name;
    std::function<void()> run;
    std::string line;
  };
  const Case cases[] = {
      {"a directory that is not there", [] { open_record_file("nodir/x.per", "R", 2, 150); },
       "program: error 76 (path not found) at 0: cannot open NODIR/X.PER: "
       "No such file or directory"},
      {"a source that must exist",
       [] { open_record_file("persfile", "R", 1, 256, FileAccess::READ_ONLY); },
       "program: error 53 (file not found) at 0: cannot open PERSFILE: No such file or "
       "directory"},
      {"a full disk",
       [] {
         arm_file_fault({.call = FileCall::WRITE, .nth = 1, .system_error = ENOSPC});
         write_one_record("full.per");
       },
       "program: error 61 (disk full) at 0: writing FULL.PER: No space left on device"},
      {"a sync that fails at the end",
       [] {
         arm_file_fault({.call = FileCall::SYNC, .nth = 1, .system_error = EIO});
         write_one_record("synced.per");
       },
       "program: error 72 (data error) at 0: forcing SYNCED.PER to disk: Input/output error"},
      {"a zero byte in the name", [] { open_record_file(std::string("a\0b", 3), "R", 2, 150); },
       "program: error 64 (bad file name) at 0: cannot open A\\x00B: the name holds a zero byte"},
      {"a record whose end reaches 4 GiB",
       [] {
         open_record_file("persfile", "R", 1, 256);
         read_record(1, 16777216);
       },
       "program: error 63 (record number out of range) at 0: reading PERSFILE: the record's "
       "end would reach 4 GiB"},
      {"a close that fails",
       [] {
         open_record_file("closing.per", "R", 2, 150);
         arm_file_fault({.call = FileCall::CLOSE, .nth = 1, .system_error = EIO});
         close_record_file(2);
       },
       "program: error 72 (data error) at 0: closing CLOSING.PER: Input/output error"},
      {"a value of record 4, in the statement that stored it",
       [] {
         begin_conversion(10, "NEWDATA.PER", 150);
         begin_record(4);
         statement_boundary(610);
         raise_numeric_error(ERROR_OVERFLOW);
         statement_boundary(620);
       },
       "program: error 6 (overflow) at 610 in record 4"},
      {"a numeric error pending when a file fails: only the number wins",
       [] {
         raise_numeric_error(ERROR_OVERFLOW);
         open_record_file("nodir/x.per", "R", 2, 150);
       },
       "program: error 6 (overflow) at 0"},
      {"a number without a meaning", [] { report_error(200); }, "program: error 200 at 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    EXPECT_EQ(explained_by(c.run), std::vector<std::string>{c.line});
    disarm_file_fault();
  }
}

RunProgress progress_of(double record_count, std::int64_t done) {
  RunProgress progress;
  progress.record_count = record_count;
  progress.records_done = done;
  progress.record_length = 150;
  progress.target_name = "NEWDATA.PER";
  return progress;
}

TEST(RunLines, ProgressShowsTheCountTheShareTheRateAndTheTimeLeft) {
  struct Case {
    double record_count;
    std::int64_t done;
    double seconds;
    std::string text;
  };
  const Case cases[] = {
      {1000000, 0, 0.1, ""},  // nothing to tell before a record is done
      {1000000, 41250, 0.1, "41,250 of 1,000,000 records (4%), 412,500 records/s, 3 s left"},
      {1000000, 1000, 1.0, "1,000 of 1,000,000 records (0%), 1,000 records/s, 16:39 left"},
      {1000000, 100, 1.0, "100 of 1,000,000 records (0%), 100 records/s, 2:46:39 left"},
      {10000000, 2, 1.0, "2 of 10,000,000 records (0%), 2 records/s, over 99 h left"},
      {20000, 5, 0.001, "5 of 20,000 records (0%), 5,000 records/s, 4 s left"},
      {2.5, 1, 0.5, "1 of 2 records (50%), 2 records/s, 1 s left"},
      {3.4e38, 7, 1.0, "7 of 3.4e+38 records (0%), 7 records/s, over 99 h left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress_text(progress_of(c.record_count, c.done), c.seconds), c.text);
  }
}

}  // namespace

namespace {

// A count that converted nothing is read out unless it was empty or a plain 0.
TEST(RunLines, ACountThatConvertsNothingSaysWhatItReadsAs) {
  struct Case {
    std::string typed;
    double reads_as;
    std::string line;
  };
  const Case cases[] = {
      {"0", 0, "program: nothing was converted"},
      {"", 0, "program: nothing was converted"},
      {" 0\t", 0, "program: nothing was converted"},
      {"0000000000000000003", 0,
       "program: the count \"0000000000000000003\" reads as 0: nothing was converted"},
      {"1e400", 0, "program: the count \"1e400\" reads as 0: nothing was converted"},
      {"-0", -0.0, "program: the count \"-0\" reads as 0: nothing was converted"},
      {"-5", -5, "program: the count \"-5\" reads as -5: nothing was converted"},
      {"0.1", static_cast<double>(0.1f),
       "program: the count \"0.1\" reads as 0.1: nothing was converted"},
      {"1e-30", static_cast<double>(1e-30f),
       "program: the count \"1e-30\" reads as 1e-30: nothing was converted"},
      {"\x1b]0;x\a", 0, "program: the count \"\\x1B]0;x\\x07\" reads as 0: nothing was converted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RunProgress progress;
    progress.typed_count = c.typed;
    progress.record_count = c.reads_as;
    EXPECT_EQ(as_written(end_summary(progress, 0.0)), c.line);
  }
}

// Which of the records written came from past the end of the old file: the ones read
// short, from the first to the last written, the first perhaps in part.
TEST(RunLines, RecordsConvertedFromPastTheEndOfTheirFileAreTold) {
  struct Case {
    std::int64_t first;  // the first record read short, 0 for none
    std::int64_t last;   // the last one
    std::int64_t bytes_held;
    std::int64_t done;  // records written
    std::string line;
  };
  const Case cases[] = {
      {0, 0, 0, 2500, ""},
      {2001, 2500, 0, 2500,
       "program: records 2,001 to 2,500 were past the end of PERSFILE (2,000 records) and were "
       "converted from zero bytes"},
      {1, 3, 0, 3,
       "program: records 1 to 3 were past the end of PERSFILE (0 records) and were converted "
       "from zero bytes"},
      {2, 2, 0, 2,
       "program: record 2 was past the end of PERSFILE (1 record) and was converted from zero "
       "bytes"},
      {2001, 2500, 100, 2500,
       "program: records 2,001 to 2,500 were past the end of PERSFILE (2,000 records and 100 "
       "bytes) and were converted from zero bytes, record 2,001 after its first 100 bytes"},
      {3, 3, 1, 3,
       "program: record 3 was past the end of PERSFILE (2 records and 1 byte) and was converted "
       "from zero bytes after its first 1 byte"},
      // A break or an error in record 2,300: it was read, but not written.
      {2001, 2300, 0, 2299,
       "program: records 2,001 to 2,299 were past the end of PERSFILE (2,000 records) and were "
       "converted from zero bytes"},
      // One in the first record past the end: nothing of the old file's end was written.
      {2001, 2001, 0, 2000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RunProgress progress = progress_of(2500, c.done);
    progress.first_record_past_end = c.first;
    progress.last_record_past_end = c.last;
    progress.bytes_before_end = c.bytes_held;
    progress.file_read_past_end = "PERSFILE";
    EXPECT_EQ(as_written(past_end_explanation(progress)), c.line);
  }
}

}  // namespace
