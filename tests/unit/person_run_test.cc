// Whole runs of person_convert on the scripted console in a temporary directory: the
// dialog, the target name, the counts, the record loop's screen, its files and its ends.
#include "person/person_run.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "errors/failures.h"
#include "frame/frame.h"
#include "program_run_fixture.h"
#include "run/break_key.h"
#include "support/temp_dir.h"

namespace {

// The new record for old_person(name), written out field by field.
std::string new_person(const std::string& name) {
  return bytes_of({static_cast<int>(name.size()), 0}) + name +
         spaces(20 - static_cast<int>(name.size())) + zeros(25) + bytes_of({0, ' '}) + zeros(4) +
         zeros(15) + zeros(16) + spaces(4) + zeros(4) + zeros(15) + spaces(15) + zeros(16) +
         spaces(2) + zeros(4) + bytes_of({30, 0}) + zeros(4);
}

// The new record for an old record of 256 zero bytes.
const std::string NEW_FROM_ZEROS = bytes_of({20, 0}) + zeros(20) + zeros(25) + bytes_of({0, ' '}) +
                                   zeros(4) + zeros(15) + zeros(16) + spaces(4) + zeros(4) +
                                   zeros(15) + spaces(15) + zeros(16) + spaces(2) + zeros(4) +
                                   bytes_of({30, 0}) + zeros(4);

const std::string THREE_PEOPLE = old_person("ANNA") + old_person("BERT") + old_person("CARL");

struct PersonRun : testing::Test {
  TempDir dir;
  WatchingConsole console;

  int run(std::initializer_list<std::string_view> lines) {
    console.keys = typed_lines(lines);
    return run_scripted(console, run_person_conversion);
  }
  const TextScreen& screen() const { return console.final_screen; }
};

TEST_F(PersonRun, CountOfThreeConvertsRecordsOneToThree) {
  write_file_bytes("persfile", THREE_PEOPLE + old_person("DORA"));
  EXPECT_EQ(run({"NEWDATA", "3"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes("NEWDATA.PER"),
            new_person("ANNA") + new_person("BERT") + new_person("CARL"));
  EXPECT_EQ(file_bytes("persfile"), THREE_PEOPLE + old_person("DORA"));
  EXPECT_EQ(with_digits(console.counter_seen),
            (std::vector<std::string>{"CONVERTING RECORD NO. 1 ", "CONVERTING RECORD NO. 2 ",
                                      "CONVERTING RECORD NO. 3 "}));
  EXPECT_EQ(with_digits(console.length_seen),
            (std::vector<std::string>{"FILE LENGTH 0   ", "FILE LENGTH 150 ", "FILE LENGTH 300 "}));
  EXPECT_TRUE(cleared_light_grey(screen()));
}

TEST_F(PersonRun, DialogAtItsPlaces) {
  // A count of 0 ends with the dialog still on the screen.
  EXPECT_EQ(run({"NEWDATA", "0"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(cells(screen(), 5, 25, 31), "[  PERSON CONVERSION PROGRAM  ]");
  EXPECT_EQ(cells(screen(), 10, 12, 32), "ENTER TARGET FILE NAME : NEWDATA");
  EXPECT_EQ(cells(screen(), 11, 12, 39), "ENTER NUMBER OF RECORDS IN PERSFILE : 0");
  EXPECT_EQ(cells(screen(), 12, 12, 24), "CONVERTING RECORD NO.:  ");
  EXPECT_EQ(screen().attributes[11][11], 0x1E);  // yellow on blue
}

TEST_F(PersonRun, CountOfTwoAndAHalfConvertsTwo) {
  write_file_bytes("persfile", THREE_PEOPLE);
  EXPECT_EQ(run({"NEWDATA", "2.5"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes("NEWDATA.PER"), new_person("ANNA") + new_person("BERT"));
}

TEST_F(PersonRun, CountWithoutValueEndsAfterTheLabelWithNoFileOpened) {
  for (std::string_view count : {"0", "", "abc", "  0"}) {
    SCOPED_TRACE(std::string(count));
    WatchingConsole fresh;
    console = fresh;
    EXPECT_EQ(run({"NEWDATA", count}), EXIT_STATUS_NORMAL);
    EXPECT_FALSE(file_exists("PERSFILE"));
    EXPECT_FALSE(file_exists("NEWDATA.PER"));
    EXPECT_EQ(cells(screen(), 12, 12, 23), "CONVERTING RECORD NO.: ");
    EXPECT_FALSE(cleared_light_grey(screen()));
  }
}

TEST_F(PersonRun, NegativeCountOpensBothFilesAndConvertsNothing) {
  write_file_bytes("persfile", THREE_PEOPLE);
  EXPECT_EQ(run({"NEWDATA", "-1"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes("persfile"), THREE_PEOPLE);
  EXPECT_TRUE(file_exists("NEWDATA.PER"));
  EXPECT_EQ(file_bytes("NEWDATA.PER"), "");
  EXPECT_TRUE(cleared_light_grey(screen()));
}

TEST_F(PersonRun, TargetNameIsTheFirstEightTypedCharactersAndPer) {
  struct Case {
    const char* typed;
    const char* file;
  } cases[] = {
      {"PERSONS2024", "PERSONS2.PER"},
      {"abc", "ABC.PER"},
      {"old.per", "OLD.PER.PER"},
      {"a b", "A B.PER"},
      {"", ".PER"},
  };
  write_file_bytes("persfile", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WatchingConsole fresh;
    console = fresh;
    EXPECT_EQ(run({c.typed, "-1"}), EXIT_STATUS_NORMAL);
    EXPECT_TRUE(file_exists(c.file));
  }
}

TEST_F(PersonRun, LongerTargetKeepsItsTailAndShowsItsWholeLength) {
  write_file_bytes("persfile", THREE_PEOPLE);
  write_file_bytes("NEWDATA.PER", std::string(750, 'Z'));
  EXPECT_EQ(run({"NEWDATA", "2"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes("NEWDATA.PER"),
            new_person("ANNA") + new_person("BERT") + std::string(450, 'Z'));
  EXPECT_EQ(with_digits(console.length_seen), std::vector<std::string>{"FILE LENGTH 750 "});
}

// Converting records of zero bytes from a file that is not there would pass a failure off
// as a success: the run stops where the source is opened and leaves no file behind.
TEST_F(PersonRun, MissingSourceIsError53AndCreatesNothing) {
  EXPECT_EQ(run({"NEWDATA", "2"}), EXIT_STATUS_FAILED);
  EXPECT_EQ(error_line(screen()), "Error 53  at pgm-ctr: 150");
  EXPECT_EQ(directory_entries("."), std::vector<std::string>{});
}

// An empty source found in other letters is read, past its end, as zero bytes.
TEST_F(PersonRun, SourceInOtherLettersIsFoundAndReadsAsZeroBytesPastItsEnd) {
  write_file_bytes("PersFile", "");
  EXPECT_EQ(run({"NEWDATA", "2"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes("NEWDATA.PER"), NEW_FROM_ZEROS + NEW_FROM_ZEROS);
  EXPECT_EQ(directory_entries("."), (std::vector<std::string>{"NEWDATA.PER", "PersFile"}));
}

TEST_F(PersonRun, OverflowStopsBeforeTheRecordIsWritten) {
  std::string overflowing = patched(old_person("CARL"), 62, bytes_of({0x00, 0x00, 0x00, 0x90}));
  write_file_bytes("persfile", old_person("ANNA") + old_person("BERT") + overflowing);
  EXPECT_EQ(run({"NEWDATA", "5"}), EXIT_STATUS_FAILED);
  EXPECT_EQ(file_bytes("NEWDATA.PER"), new_person("ANNA") + new_person("BERT"));
  // The loop left the cursor on row 13: the error line is written on the row below.
  EXPECT_EQ(cells(screen(), 14, 1, 25), "Error 6  at pgm-ctr: 610 ");
  EXPECT_EQ(screen().attributes[13][0], 0x07);
  EXPECT_EQ(cells(screen(), 12, 12, 24), "CONVERTING RECORD NO. 3 ");
  EXPECT_EQ(cells(screen(), 16, 14, 16), "FILE LENGTH 150 ");
  EXPECT_EQ(console.explained,
            std::vector<std::string>{"program: error 6 (overflow) at 610 in record 3"});
}

TEST_F(PersonRun, TargetInMissingDirectoryIsError76AfterTheSourceWasOpened) {
  write_file_bytes("persfile", THREE_PEOPLE);
  EXPECT_EQ(run({"nodir/x", "3"}), EXIT_STATUS_FAILED);
  EXPECT_EQ(error_line(screen()), "Error 76  at pgm-ctr: 160");
}

TEST_F(PersonRun, BreakDuringTheLoopLeavesOnlyWholeRecords) {
  console.on_change = [](const TextScreen& shown) {
    if (cells(shown, 12, 33, 4) == " 50 ") request_break();
  };
  write_file_bytes("persfile", "");
  EXPECT_EQ(run({"NEWDATA", "1000"}), EXIT_STATUS_INTERRUPTED);
  // Record 50 was on the screen: the break was honoured at its next screen write.
  std::string written = file_bytes("NEWDATA.PER");
  ASSERT_EQ(written.size(), 49u * 150u);
  for (std::size_t at = 0; at < written.size(); at += 150) {
    EXPECT_EQ(written.substr(at, 150), NEW_FROM_ZEROS) << "record at " << at;
  }
  EXPECT_EQ(cells(screen(), 12, 12, 21), "CONVERTING RECORD NO.");
  // Record 50 was read past the end of the empty old file too, but never written.
  EXPECT_EQ(console.explained,
            (std::vector<std::string>{"program: broken off in record 50; records 1 to 49 are in "
                                      "NEWDATA.PER",
                                      "program: records 1 to 49 were past the end of persfile (0 "
                                      "records) and were converted from zero bytes"}));
}

// Beside the screen, each end says what it did: what a normal end converted, where a break
// stopped and what the target holds then.
TEST_F(PersonRun, EndsSayWhatTheyDidBesideTheScreen) {
  struct Case {
    std::vector<std::string_view> typed;
    const char* break_on_record;  // the counter as shown when the break key is pressed
    bool break_at_first_prompt;
    std::string line;  // a pattern
  };
  const Case cases[] = {
      {{"NEWDATA", "3"},
       nullptr,
       false,
       R"(program: 3 records converted into NEWDATA\.PER \(450 bytes\) in [0-9]+\.[0-9]{2} s)"},
      {{"newdata", "1"},
       nullptr,
       false,
       R"(program: 1 record converted into NEWDATA\.PER \(150 bytes\) in [0-9]+\.[0-9]{2} s)"},
      {{"NEWDATA", "0"}, nullptr, false, "program: nothing was converted"},
      {{"NEWDATA", "-1"},
       nullptr,
       false,
       R"(program: the count "-1" reads as -1: nothing was converted)"},
      {{"NEWDATA", "1e400"},
       nullptr,
       false,
       R"(program: the count "1e400" reads as 0: nothing was converted)"},
      {{"NEWDATA"}, nullptr, false, "program: the input ended at a prompt; nothing was converted"},
      {{"NEWDATA", "3"}, nullptr, true, "program: broken off before any record was converted"},
      {{"NEWDATA", "3"}, " 1  ", false, "program: broken off in record 1; nothing was converted"},
      {{"NEWDATA", "3"},
       " 2  ",
       false,
       "program: broken off in record 2; record 1 is in NEWDATA\\.PER"},
  };
  write_file_bytes("persfile", THREE_PEOPLE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WatchingConsole fresh;
    console = fresh;
    console.keys.clear();
    for (std::string_view line : c.typed) {
      for (KeyPress key : typed_lines({line})) console.keys.push_back(key);
    }
    if (c.break_on_record != nullptr) {
      console.on_change = [&c](const TextScreen& shown) {
        if (cells(shown, 12, 33, 4) == c.break_on_record) request_break();
      };
    }
    if (c.break_at_first_prompt) console.before_key_wait = [](std::size_t) { request_break(); };
    run_scripted(console, run_person_conversion);
    ASSERT_EQ(console.explained.size(), 1u);
    EXPECT_TRUE(std::regex_match(console.explained[0], std::regex(c.line))) << console.explained[0];
  }
}

}  // namespace
