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
#include "platform/file_fault_seam.h"
#include "records/record_file.h"
#include "run/run_progress.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace {

// The lines a run inside the frame left beside its screen.
std::vector<std::string> explained_by(const std::function<void()>& run) {
  ScriptedConsole console;
  run_scripted(console, run);
  return console.explained;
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
       "program: error 53 (file not found) at 0: cannot open PERSFILE: No such file or directory"},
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
