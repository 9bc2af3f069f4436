// What an existing target holds when a file operation fails at any point of a run: each
// read, write, sync and close of a short person run fails in turn, through the file
// layer's seam, and the whole target is held byte for byte to the converted records
// before the failing turn and every old byte after them. And every end that wrote
// records syncs the target, so that a late write error ends the run as an error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "errors/failures.h"
#include "frame/conversion_run.h"
#include "person/person_description.h"
#include "platform/file_fault_seam.h"
#include "program_run_fixture.h"
#include "run/break_key.h"
#include "support/temp_dir.h"

namespace {

constexpr int RECORDS = 4;
constexpr int NEW_LENGTH = 150;

// The first bytes of the new record for old_person(name), enough to tell records apart.
std::string new_person_head(const std::string& name) {
  return bytes_of({static_cast<int>(name.size()), 0}) + name;
}

const char* const NAMES[RECORDS] = {"ANNA", "BERT", "CARL", "DORA"};

// Two and a half old records of bytes that differ from place to place: record 3 covers
// the old end, record 4 lies wholly past it.
std::string old_target() {
  std::string bytes;
  for (int i = 0; i < 375; ++i) bytes.push_back(static_cast<char>('!' + i % 90));
  return bytes;
}

// The target as it must be with records 1 to `written` converted over the old bytes.
std::string target_after(const std::string& converted_run, int written) {
  std::string expected = old_target();
  auto end = static_cast<std::size_t>(written * NEW_LENGTH);
  if (expected.size() < end) expected.resize(end);
  expected.replace(0, end, converted_run.substr(0, end));
  return expected;
}

struct RunResult {
  int status;
  TextScreen screen;
  std::string target;
};

RunResult run_person(const PlannedFileFault* fault) {
  TempDir dir;
  std::string source;
  for (const char* name : NAMES) source += old_person(name);
  write_file_bytes("persfile", source);
  write_file_bytes("NEWDATA.PER", old_target());
  ScriptedConsole console;
  console.keys = typed_lines({"NEWDATA", std::to_string(RECORDS)});
  if (fault != nullptr) arm_file_fault(*fault);
  int status = run_scripted(console, [] { run_conversion(person_description()); });
  disarm_file_fault();
  EXPECT_EQ(file_bytes("persfile"), source);
  return {status, console.final_screen, file_bytes("NEWDATA.PER")};
}

int number_at(const TextScreen& screen, int row, int column) {
  return std::stoi(cells(screen, row, column, 6));
}

}  // namespace

TEST(TargetAfterFaults, EveryFailingCallLeavesTheRecordsBeforeItAndTheOldBytesAfter) {
  struct Case {
    const char* what;
    FileCall call;
    int system_error;
    std::size_t bytes_moved;
    const char* error;   // the error line up to the position
    int calls_in_a_run;  // of this kind, in a run that meets no fault
  };
  // Reads: one per source record, and one of the old bytes under each of records 1 to 3.
  const Case cases[] = {
      {"write fails", FileCall::WRITE, EIO, 0, "Error 72  at pgm-ctr: ", 4},
      {"short write, then no space", FileCall::WRITE, ENOSPC, 70, "Error 61  at pgm-ctr: ", 4},
      {"short write, then a data error", FileCall::WRITE, EIO, 149, "Error 72  at pgm-ctr: ", 4},
      {"quota reached", FileCall::WRITE, EDQUOT, 0, "Error 61  at pgm-ctr: ", 4},
      {"read fails", FileCall::READ, EIO, 0, "Error 72  at pgm-ctr: ", 7},
      {"short read, then a data error", FileCall::READ, EIO, 100, "Error 72  at pgm-ctr: ", 7},
      {"close fails", FileCall::CLOSE, EIO, 0, "Error 72  at pgm-ctr: ", 2},
      {"close finds the quota reached", FileCall::CLOSE, EDQUOT, 0, "Error 61  at pgm-ctr: ", 2},
      // Only the target is synced: the source is only read.
      {"sync fails", FileCall::SYNC, EIO, 0, "Error 72  at pgm-ctr: ", 1},
      {"sync finds no space", FileCall::SYNC, ENOSPC, 0, "Error 61  at pgm-ctr: ", 1},
  };
  OneCallARecord calls_counted;
  RunResult clean = run_person(nullptr);
  ASSERT_EQ(clean.status, EXIT_STATUS_NORMAL);
  ASSERT_EQ(clean.target.size(), static_cast<std::size_t>(RECORDS * NEW_LENGTH));
  for (int r = 0; r < RECORDS; ++r) {
    ASSERT_EQ(clean.target.substr(static_cast<std::size_t>(r * NEW_LENGTH), 6),
              new_person_head(NAMES[r]));
  }

  for (const Case& c : cases) {
    int met = 0;
    for (int nth = 1; nth <= 20; ++nth) {
      SCOPED_TRACE(testing::Message() << c.what << ", call " << nth);
      PlannedFileFault fault{c.call, nth, c.system_error, c.bytes_moved};
      RunResult run = run_person(&fault);
      if (!file_fault_met()) {
        EXPECT_EQ(run.status, EXIT_STATUS_NORMAL);
        EXPECT_EQ(run.target, clean.target);
        break;
      }
      ++met;
      EXPECT_EQ(run.status, EXIT_STATUS_FAILED);
      std::string line = error_line(run.screen);
      ASSERT_EQ(line.rfind(c.error, 0), 0u) << line;
      // A failure in the record loop stops the turn that row 12 shows; one while
      // closing comes after the last record.
      int position = std::stoi(line.substr(std::string(c.error).size()));
      int written = position >= 400 ? RECORDS : number_at(run.screen, 12, 33) - 1;
      EXPECT_EQ(run.target, target_after(clean.target, written)) << line;
    }
    EXPECT_EQ(met, c.calls_in_a_run) << c.what;
  }
}

TEST(TargetAfterFaults, FailedSyncAtEveryEndThatWroteRecordsIsAnError) {
  std::string overflowing = patched(old_person("CARL"), 62, bytes_of({0x00, 0x00, 0x00, 0x90}));
  struct Case {
    const char* end;
    std::string source;
    const char* count;
    bool break_at_record_3;
    int status;
    std::vector<std::string> lines;
  };
  const std::string people = old_person("ANNA") + old_person("BERT") + old_person("CARL");
  OneCallARecord each_turn_seen;
  const Case cases[] = {
      {"normal end", people, "3", false, EXIT_STATUS_FAILED, {"Error 72  at pgm-ctr: 410"}},
      {"error end",
       old_person("ANNA") + old_person("BERT") + overflowing,
       "3",
       false,
       EXIT_STATUS_FAILED,
       {"Error 6  at pgm-ctr: 610", "Error 72  at pgm-ctr: 610"}},
      {"break", people, "1000", true, EXIT_STATUS_FAILED, {"Error 72  at pgm-ctr: 270"}},
      {"nothing written", people, "-1", false, EXIT_STATUS_NORMAL, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    TempDir dir;
    write_file_bytes("persfile", c.source);
    WatchingConsole console;
    console.keys = typed_lines({"NEWDATA", c.count});
    if (c.break_at_record_3) {
      console.on_change = [](const TextScreen& shown) {
        if (cells(shown, 12, 33, 3) == " 3 ") request_break();
      };
    }
    arm_file_fault(PlannedFileFault{FileCall::SYNC, 1, EIO, 0});
    int status = run_scripted(console, [] { run_conversion(person_description()); });
    disarm_file_fault();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(error_lines(console.final_screen), c.lines);
    EXPECT_EQ(file_fault_met(), !c.lines.empty());
  }
}

// A device holds nothing to force to disk: a target linked to /dev/full ends with the
// error of its first write alone, not with a second one from the sync at its close.
TEST(TargetAfterFaults, ADeviceAsTargetEndsWithItsWriteErrorAlone) {
  TempDir dir;
  write_file_bytes("persfile", old_person("ANNA"));
  ASSERT_EQ(symlink("/dev/full", "FULL.PER"), 0);
  ScriptedConsole console;
  console.keys = typed_lines({"FULL", "1"});
  EXPECT_EQ(run_scripted(console, [] { run_conversion(person_description()); }),
            EXIT_STATUS_FAILED);
  EXPECT_EQ(error_lines(console.final_screen),
            std::vector<std::string>{"Error 61  at pgm-ctr: 300"});
}

// A sync the file system cannot do, or has nothing for, is no failure of the data: the
// run ends normally. A sync that fails for real still ends it with an error.
TEST(TargetAfterFaults, ASyncWithNothingToForceIsNoError) {
  struct Case {
    int system_error;
    int status;
  };
  const Case cases[] = {
      {ENOTSUP, EXIT_STATUS_NORMAL}, {ENOSYS, EXIT_STATUS_NORMAL}, {EINVAL, EXIT_STATUS_NORMAL},
      {EROFS, EXIT_STATUS_NORMAL},   {EIO, EXIT_STATUS_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system_error);
    PlannedFileFault fault{FileCall::SYNC, 1, c.system_error, 0};
    RunResult run = run_person(&fault);
    EXPECT_TRUE(file_fault_met());
    EXPECT_EQ(run.status, c.status);
  }
}
