// Whole runs of marriage_convert on the scripted console in a temporary directory: its
// own dialog and screen places, the counts, the record loop's files and its ends.
#include "marriage/marriage_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/failures.h"
#include "frame/frame.h"
#include "program_run_fixture.h"
#include "run/break_key.h"
#include "support/temp_dir.h"

namespace {

// The new record for old_marriage(text), written out field by field.
std::string new_marriage(const std::string& text) {
  // The widths add up to the 125 bytes of a new record: 10 + 25 + 25 + 16 + 9 + 35 + 5. The text
  // must not be longer than 25 characters, or the count of spaces turns negative.
  return zeros(10) + spaces(25) + text + spaces(25 - static_cast<int>(text.size())) + zeros(16) +
         spaces(9) + zeros(35) + zeros(5);
}

// The new record for an old record of 128 zero bytes.
const std::string NEW_FROM_ZEROS =
    zeros(10) + spaces(25) + zeros(18) + spaces(7) + zeros(16) + spaces(9) + zeros(35) + zeros(5);

const std::string THREE_MARRIAGES =
    old_marriage("ANNA") + old_marriage("BERT") + old_marriage("CARL");

struct MarriageRun : testing::Test {
  TempDir dir;
  WatchingConsole console;

  MarriageRun() {
    // Row, column and width of the two texts to watch; the tests below read the same cells from
    // the final screen.
    console.counter_place = {12, 12, 22};
    console.length_place = {16, 12, 17};
  }
  int run(std::initializer_list<std::string_view> lines) {
    // The first line answers the question for the target name, the second the one for the record
    // count.
    console.keys = typed_lines(lines);
    return run_scripted(console, run_marriage_conversion);
  }
  const TextScreen& screen() const { return console.final_screen; }
};

TEST_F(MarriageRun, CountOfThreeConvertsRecordsOneToThree) {
  write_file_bytes("marrfile", THREE_MARRIAGES + old_marriage("DORA"));
  EXPECT_EQ(run({"NEWDATA", "3"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes("NEWDATA.MAR"),
            new_marriage("ANNA") + new_marriage("BERT") + new_marriage("CARL"));
  // The number is written over the end of the label: " 1 " replaces ".: " from column 31 on.
  EXPECT_EQ(with_digits(console.counter_seen),
            (std::vector<std::string>{"COVERTING RECORD NO 1 ", "COVERTING RECORD NO 2 ",
                                      "COVERTING RECORD NO 3 "}));
  // The length is shown before the round's record is written, so round n shows (n - 1) * 125 and
  // 375 never appears.
  EXPECT_EQ(
      with_digits(console.length_seen),
      (std::vector<std::string>{"FILE LENGTH: 0   ", "FILE LENGTH: 125 ", "FILE LENGTH: 250 "}));
  EXPECT_TRUE(cleared_light_grey(screen()));
}

TEST_F(MarriageRun, DialogAtItsPlaces) {
  // A count of 0 ends the run before any file is opened, so no source is needed and the dialog is
  // still on the screen.
  EXPECT_EQ(run({"NEWDATA", "0"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(cells(screen(), 5, 26, 29), "[ CONVERT MARRIAGE PROGRAM  ]");
  EXPECT_EQ(cells(screen(), 9, 12, 43), "ENTER NAME OF TARGET MARRIAGE FILE :NEWDATA");
  EXPECT_EQ(cells(screen(), 10, 12, 40), "ENTER NUMBER OF REC.IN MARRIAGE FILE :0 ");
  EXPECT_EQ(cells(screen(), 12, 12, 22), "COVERTING RECORD NO.: ");
  EXPECT_EQ(screen().attributes[11][11], 0x1E);  // yellow on blue
}

TEST_F(MarriageRun, CountsThatEndAtOnceOrConvertNothing) {
  struct Case {
    const char* count;
    bool files_opened;
  } cases[] = {{"0", false}, {"", false}, {"letters", false}, {"-1", true}, {"0.5", true}};
  // An empty answer and letters act like 0 and end the run at once. -1 and 0.5 are not zero, so
  // the files are opened, but record 1 is already past the count and the target stays empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // A new directory for each case, so that the target created for -1 cannot pass for the one
    // expected from 0.5.
    TempDir fresh_dir;
    write_file_bytes("marrfile", THREE_MARRIAGES);
    // This also discards the places set in the constructor; a test that reads counter_seen or
    // length_seen after it must set them again.
    console = WatchingConsole();
    EXPECT_EQ(run({"NEWDATA", c.count}), EXIT_STATUS_NORMAL);
    // Needed beside the check of the bytes, since file_bytes gives an empty string for a missing
    // file too.
    EXPECT_EQ(file_exists("NEWDATA.MAR"), c.files_opened);
    EXPECT_EQ(file_bytes("NEWDATA.MAR"), "");
    // Only a run that went on to the end clears the screen.
    EXPECT_EQ(cleared_light_grey(screen()), c.files_opened);
  }
}

TEST_F(MarriageRun, CountOfTwoAndAHalfConvertsTwo) {
  write_file_bytes("marrfile", THREE_MARRIAGES);
  EXPECT_EQ(run({"NEWDATA", "2.5"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes("NEWDATA.MAR"), new_marriage("ANNA") + new_marriage("BERT"));
}

TEST_F(MarriageRun, TargetNameIsTheFirstEightTypedCharactersAndMar) {
  for (auto [typed, file] : {std::pair{"MARRIAGE2024", "MARRIAGE.MAR"},
                             {"abc", "ABC.MAR"},
                             {"old.dat", "OLD.DAT.MAR"},
                             {"", ".MAR"}}) {
    // An empty source is enough: the count of -1 opens both files and converts nothing.
    write_file_bytes("marrfile", "");
    SCOPED_TRACE(typed);
    console = WatchingConsole();
    EXPECT_EQ(run({typed, "-1"}), EXIT_STATUS_NORMAL);
    EXPECT_TRUE(file_exists(file));
  }
}

TEST_F(MarriageRun, LongerTargetKeepsItsTailAndShowsItsWholeLength) {
  write_file_bytes("marrfile", THREE_MARRIAGES);
  write_file_bytes("NEWDATA.MAR", std::string(500, 'Z'));
  EXPECT_EQ(run({"NEWDATA", "2"}), EXIT_STATUS_NORMAL);
  // Two records replace bytes 0 to 249; the other 250 of the old 500 stay, because the target is
  // not cut when opened.
  EXPECT_EQ(file_bytes("NEWDATA.MAR"),
            new_marriage("ANNA") + new_marriage("BERT") + std::string(250, 'Z'));
  EXPECT_EQ(with_digits(console.length_seen), std::vector<std::string>{"FILE LENGTH: 500 "});
}

TEST_F(MarriageRun, MissingSourceIsError53AndCreatesNothing) {
  EXPECT_EQ(run({"NEWDATA", "2"}), EXIT_STATUS_FAILED);
  EXPECT_EQ(error_line(screen()), "Error 53  at pgm-ctr: 150");
  // The source is opened before the target, so the failure leaves no empty NEWDATA.MAR behind.
  EXPECT_EQ(directory_entries("."), std::vector<std::string>{});
}

TEST_F(MarriageRun, SourceInOtherLettersIsFoundAndReadsAsZeroBytesPastItsEnd) {
  write_file_bytes("MarrFile", "");
  EXPECT_EQ(run({"NEWDATA", "2"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes("NEWDATA.MAR"), NEW_FROM_ZEROS + NEW_FROM_ZEROS);
  EXPECT_EQ(directory_entries("."), (std::vector<std::string>{"MarrFile", "NEWDATA.MAR"}));
}

TEST_F(MarriageRun, OverflowStopsBeforeTheRecordIsWritten) {
  // Offset 5 is the second number field; these bytes are 40000.0, above the 16-bit limit of 32767.
  std::string overflowing = patched(old_marriage("CARL"), 5, bytes_of({0x00, 0x40, 0x1C, 0x90}));
  write_file_bytes("marrfile", old_marriage("ANNA") + old_marriage("BERT") + overflowing);
  EXPECT_EQ(run({"NEWDATA", "5"}), EXIT_STATUS_FAILED);
  EXPECT_EQ(file_bytes("NEWDATA.MAR"), new_marriage("ANNA") + new_marriage("BERT"));
  EXPECT_EQ(cells(screen(), 14, 1, 25), "Error 6  at pgm-ctr: 550 ");
  EXPECT_EQ(cells(screen(), 12, 12, 22), "COVERTING RECORD NO 3 ");
  // Round 3 has shown its number but not its length, which would be 250: the length is displayed
  // after the conversion and before the write.
  EXPECT_EQ(cells(screen(), 16, 12, 17), "FILE LENGTH: 125 ");
}

TEST_F(MarriageRun, TargetInMissingDirectoryIsError76AfterTheSourceWasOpened) {
  // The source must exist here, or the run would already stop with error 53 at 150.
  write_file_bytes("marrfile", THREE_MARRIAGES);
  EXPECT_EQ(run({"nodir/x", "3"}), EXIT_STATUS_FAILED);
  EXPECT_EQ(error_line(screen()), "Error 76  at pgm-ctr: 160");
}

TEST_F(MarriageRun, BreakDuringTheLoopLeavesOnlyWholeRecords) {
  console.on_change = [](const TextScreen& shown) {
    // Column 31 is where the number follows the label, so this matches when record 50 is announced
    // and not yet written.
    if (cells(shown, 12, 31, 4) == " 50 ") request_break();
  };
  // With an empty source every record converts to the same bytes, so each slice of the target can
  // be compared with one constant.
  write_file_bytes("marrfile", "");
  EXPECT_EQ(run({"NEWDATA", "1000"}), EXIT_STATUS_INTERRUPTED);
  std::string written = file_bytes("NEWDATA.MAR");
  ASSERT_GT(written.size(), 0u);
  ASSERT_LT(written.size(), 50u * 125u);
  // A remainder would mean that the break had cut a record in two.
  ASSERT_EQ(written.size() % 125, 0u);
  for (std::size_t at = 0; at < written.size(); at += 125) {
    EXPECT_EQ(written.substr(at, 125), NEW_FROM_ZEROS) << "record at " << at;
  }
}

}  // namespace
