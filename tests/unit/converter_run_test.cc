// Whole runs of each converter on the scripted console in a temporary directory, one table
// of what tells them apart: the dialog and its screen places, the target name, the counts,
// the record loop's screen, its files and its ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "errors/failures.h"
#include "frame/conversion_run.h"
#include "frame/frame.h"
#include "marriage/marriage_description.h"
#include "person/person_description.h"
#include "program_run_fixture.h"
#include "run/break_key.h"
#include "support/converter_rows.h"
#include "support/temp_dir.h"

namespace {

// What a screen place shows: `text` from `row`, `column`.
struct Shown {
  int row;
  int column;
  std::string text;
};

struct Converter {
  const char* name;  // in the test names
  const ConverterDescription& (*description)();
  void (*run)();
  const char* old_file;  // as the run opens it
  const char* old_file_in_other_letters;
  const char* extension;
  std::size_t new_length;
  // An old record with the text `text` in a field that the conversion carries over, and
  // the new record made of it; the new record made of an old one of zero bytes.
  std::string (*old_record)(const std::string& text);
  std::string (*new_record)(const std::string& text);
  std::string new_from_zeros;
  // The dialog after "NEWDATA" and "0".
  Shown title;
  Shown name_line;
  Shown count_line;
  const char* label;  // as the dialog writes it, before the loop
  // The record loop: where the counter and the file length show, what they show in the
  // turns of records 1 to 3, the column of the counter's number, and the label as the
  // counter leaves it.
  WatchingConsole::Place counter_place;
  WatchingConsole::Place length_place;
  std::vector<std::string> counters_shown;
  std::vector<std::string> lengths_shown;
  int counter_column;
  const char* label_under_counter;
  // A target longer than two records (`longer_records` records of Z) and its length shown.
  int longer_records;
  const char* longer_length_shown;
  // A third record whose number overflows 16 bits: `overflow_bytes` at `overflow_offset`.
  int overflow_offset;
  std::string overflow_bytes;
  int overflow_statement;
};

// The new person record for old_person(name), written out field by field.
std::string new_person(const std::string& name) {
  return bytes_of({static_cast<int>(name.size()), 0}) + name +
         spaces(20 - static_cast<int>(name.size())) + zeros(25) + bytes_of({0, ' '}) + zeros(4) +
         zeros(15) + zeros(16) + spaces(4) + zeros(4) + zeros(15) + spaces(15) + zeros(16) +
         spaces(2) + zeros(4) + bytes_of({30, 0}) + zeros(4);
}

// The new marriage record for old_marriage(text), written out field by field.
std::string new_marriage(const std::string& text) {
  return zeros(10) + spaces(25) + text + spaces(25 - static_cast<int>(text.size())) + zeros(16) +
         spaces(9) + zeros(35) + zeros(5);
}

const Converter CONVERTERS[] = {
    {
        .name = "person",
        .description = person_description,
        .run = [] { run_conversion(person_description()); },
        .old_file = "persfile",
        .old_file_in_other_letters = "PersFile",
        .extension = ".PER",
        .new_length = 150,
        .old_record = old_person,
        .new_record = new_person,
        .new_from_zeros = bytes_of({20, 0}) + zeros(20) + zeros(25) + bytes_of({0, ' '}) +
                          zeros(4) + zeros(15) + zeros(16) + spaces(4) + zeros(4) + zeros(15) +
                          spaces(15) + zeros(16) + spaces(2) + zeros(4) + bytes_of({30, 0}) +
                          zeros(4),
        .title = {5, 25, "[  PERSON CONVERSION PROGRAM  ]"},
        .name_line = {10, 12, "ENTER TARGET FILE NAME : NEWDATA"},
        .count_line = {11, 12, "ENTER NUMBER OF RECORDS IN PERSFILE : 0"},
        .label = "CONVERTING RECORD NO.: ",
        .counter_place = {12, 12, 24},
        .length_place = {16, 14, 16},
        .counters_shown = {"CONVERTING RECORD NO. 1 ", "CONVERTING RECORD NO. 2 ",
                           "CONVERTING RECORD NO. 3 "},
        .lengths_shown = {"FILE LENGTH 0   ", "FILE LENGTH 150 ", "FILE LENGTH 300 "},
        .counter_column = 33,
        .label_under_counter = "CONVERTING RECORD NO.",
        .longer_records = 5,
        .longer_length_shown = "FILE LENGTH 750 ",
        .overflow_offset = 62,
        .overflow_bytes = bytes_of({0x00, 0x00, 0x00, 0x90}),
        .overflow_statement = 610,
    },
    {
        .name = "marriage",
        .description = marriage_description,
        .run = [] { run_conversion(marriage_description()); },
        .old_file = "marrfile",
        .old_file_in_other_letters = "MarrFile",
        .extension = ".MAR",
        .new_length = 125,
        .old_record = old_marriage,
        .new_record = new_marriage,
        .new_from_zeros = zeros(10) + spaces(25) + zeros(18) + spaces(7) + zeros(16) + spaces(9) +
                          zeros(35) + zeros(5),
        .title = {5, 26, "[ CONVERT MARRIAGE PROGRAM  ]"},
        .name_line = {9, 12, "ENTER NAME OF TARGET MARRIAGE FILE :NEWDATA"},
        .count_line = {10, 12, "ENTER NUMBER OF REC.IN MARRIAGE FILE :0 "},
        .label = "COVERTING RECORD NO.:",
        .counter_place = {12, 12, 22},
        .length_place = {16, 12, 17},
        .counters_shown = {"COVERTING RECORD NO 1 ", "COVERTING RECORD NO 2 ",
                           "COVERTING RECORD NO 3 "},
        .lengths_shown = {"FILE LENGTH: 0   ", "FILE LENGTH: 125 ", "FILE LENGTH: 250 "},
        .counter_column = 31,
        .label_under_counter = "COVERTING RECORD NO",
        .longer_records = 4,
        .longer_length_shown = "FILE LENGTH: 500 ",
        .overflow_offset = 5,
        .overflow_bytes = bytes_of({0x00, 0x40, 0x1C, 0x90}),
        .overflow_statement = 550,
    },
};

// A failing case names its converter.
void PrintTo(const Converter& converter, std::ostream* out) { *out << converter.name; }

class ConverterRun : public testing::TestWithParam<Converter> {
 protected:
  ConverterRun() { console = fresh_console(); }

  WatchingConsole fresh_console() const {
    WatchingConsole fresh;
    fresh.counter_place = c().counter_place;
    fresh.length_place = c().length_place;
    return fresh;
  }
  int run(std::initializer_list<std::string_view> lines) {
    console.keys = typed_lines(lines);
    return run_scripted(console, c().run);
  }
  const Converter& c() const { return GetParam(); }
  const TextScreen& screen() const { return console.final_screen; }
  std::string target() const { return std::string("NEWDATA") + c().extension; }
  std::string three_records() const {
    return c().old_record("ANNA") + c().old_record("BERT") + c().old_record("CARL");
  }
  std::string cells_of(const Shown& place) const {
    return cells(screen(), place.row, place.column, static_cast<int>(place.text.size()));
  }
  // A break as soon as the counter shows `number` (" 50 ").
  void break_when_counter_shows(std::string number) {
    console.on_change = [number, column = c().counter_column](const TextScreen& shown) {
      if (cells(shown, 12, column, static_cast<int>(number.size())) == number) request_break();
    };
  }

  TempDir dir;
  WatchingConsole console;
};

TEST_P(ConverterRun, CountOfThreeConvertsRecordsOneToThree) {
  OneCallARecord each_turn_seen;
  std::string old_records = three_records() + c().old_record("DORA");
  write_file_bytes(c().old_file, old_records);
  EXPECT_EQ(run({"NEWDATA", "3"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes(target()),
            c().new_record("ANNA") + c().new_record("BERT") + c().new_record("CARL"));
  EXPECT_EQ(file_bytes(c().old_file), old_records);
  EXPECT_EQ(with_digits(console.counter_seen), c().counters_shown);
  EXPECT_EQ(with_digits(console.length_seen), c().lengths_shown);
  EXPECT_TRUE(cleared_light_grey(screen()));
}

TEST_P(ConverterRun, DialogAtItsPlaces) {
  // A count of 0 ends with the dialog still on the screen.
  EXPECT_EQ(run({"NEWDATA", "0"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(cells_of(c().title), c().title.text);
  EXPECT_EQ(cells_of(c().name_line), c().name_line.text);
  EXPECT_EQ(cells_of(c().count_line), c().count_line.text);
  // The label, and the blank after it where the counter's number starts.
  EXPECT_EQ(cells(screen(), 12, 12, static_cast<int>(std::string(c().label).size()) + 1),
            std::string(c().label) + " ");
  EXPECT_EQ(screen().attributes[11][11], 0x1E);  // yellow on blue
}

TEST_P(ConverterRun, CountOfTwoAndAHalfConvertsTwo) {
  write_file_bytes(c().old_file, three_records());
  EXPECT_EQ(run({"NEWDATA", "2.5"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes(target()), c().new_record("ANNA") + c().new_record("BERT"));
}

// A count that reads as 0 ends after the label with no file opened (not even the old file,
// which is not there); any other count below 1 opens both files and converts nothing.
TEST_P(ConverterRun, CountsThatEndAtOnceOrConvertNothing) {
  struct Case {
    const char* count;
    bool files_opened;
  } cases[] = {{"0", false},   {"", false},  {"abc", false}, {"letters", false},
               {"  0", false}, {"-1", true}, {"0.5", true}};
  for (const Case& count : cases) {
    SCOPED_TRACE(count.count);
    TempDir fresh_dir;
    if (count.files_opened) write_file_bytes(c().old_file, three_records());
    console = fresh_console();
    EXPECT_EQ(run({"NEWDATA", count.count}), EXIT_STATUS_NORMAL);
    EXPECT_EQ(file_exists(target()), count.files_opened);
    EXPECT_EQ(file_bytes(target()), "");
    if (count.files_opened) {
      EXPECT_EQ(file_bytes(c().old_file), three_records());
    } else {
      EXPECT_EQ(directory_entries("."), std::vector<std::string>{});
      EXPECT_EQ(cells(screen(), 12, 12, static_cast<int>(std::string(c().label).size())),
                c().label);
    }
    // Only a run that went on to the end clears the screen.
    EXPECT_EQ(cleared_light_grey(screen()), count.files_opened);
  }
}

TEST_P(ConverterRun, TargetNameIsTheFirstEightTypedCharactersAndTheExtension) {
  struct Case {
    const char* typed;
    const char* name;  // before the extension
  } cases[] = {
      {"PERSONS2024", "PERSONS2"},
      {"MARRIAGE2024", "MARRIAGE"},
      {"abc", "ABC"},
      {"old.per", "OLD.PER"},
      {"old.dat", "OLD.DAT"},
      {"a b", "A B"},
      {"", ""},
  };
  write_file_bytes(c().old_file, "");
  for (const Case& name : cases) {
    SCOPED_TRACE(name.typed);
    console = fresh_console();
    EXPECT_EQ(run({name.typed, "-1"}), EXIT_STATUS_NORMAL);
    EXPECT_TRUE(file_exists(std::string(name.name) + c().extension));
  }
}

TEST_P(ConverterRun, LongerTargetKeepsItsTailAndShowsItsWholeLength) {
  std::size_t longer = c().longer_records * c().new_length;
  write_file_bytes(c().old_file, three_records());
  write_file_bytes(target(), std::string(longer, 'Z'));
  EXPECT_EQ(run({"NEWDATA", "2"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes(target()), c().new_record("ANNA") + c().new_record("BERT") +
                                      std::string(longer - 2 * c().new_length, 'Z'));
  EXPECT_EQ(with_digits(console.length_seen), std::vector<std::string>{c().longer_length_shown});
}

// Converting records of zero bytes from a file that is not there would pass a failure off
// as a success: the run stops where the source is opened and leaves no file behind.
TEST_P(ConverterRun, MissingSourceIsError53AndCreatesNothing) {
  EXPECT_EQ(run({"NEWDATA", "2"}), EXIT_STATUS_FAILED);
  EXPECT_EQ(error_line(screen()), "Error 53  at pgm-ctr: 150");
  EXPECT_EQ(directory_entries("."), std::vector<std::string>{});
}

// An empty source found in other letters is read, past its end, as zero bytes.
TEST_P(ConverterRun, SourceInOtherLettersIsFoundAndReadsAsZeroBytesPastItsEnd) {
  write_file_bytes(c().old_file_in_other_letters, "");
  EXPECT_EQ(run({"NEWDATA", "2"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes(target()), c().new_from_zeros + c().new_from_zeros);
  std::vector<std::string> entries = {target(), c().old_file_in_other_letters};
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(directory_entries("."), entries);
}

TEST_P(ConverterRun, OverflowStopsBeforeTheRecordIsWritten) {
  std::string overflowing =
      patched(c().old_record("CARL"), c().overflow_offset, c().overflow_bytes);
  write_file_bytes(c().old_file, c().old_record("ANNA") + c().old_record("BERT") + overflowing);
  EXPECT_EQ(run({"NEWDATA", "5"}), EXIT_STATUS_FAILED);
  EXPECT_EQ(file_bytes(target()), c().new_record("ANNA") + c().new_record("BERT"));
  // The loop left the cursor on row 13: the error line is written on the row below.
  std::string statement = std::to_string(c().overflow_statement);
  EXPECT_EQ(cells(screen(), 14, 1, 25), "Error 6  at pgm-ctr: " + statement + " ");
  EXPECT_EQ(screen().attributes[13][0], 0x07);
  const WatchingConsole::Place& counter = c().counter_place;
  EXPECT_EQ(cells(screen(), counter.row, counter.column, counter.count), c().counters_shown[2]);
  const WatchingConsole::Place& length = c().length_place;
  EXPECT_EQ(cells(screen(), length.row, length.column, length.count), c().lengths_shown[1]);
  EXPECT_EQ(console.explained, std::vector<std::string>{"program: error 6 (overflow) at " +
                                                        statement + " in record 3"});
}

TEST_P(ConverterRun, TargetInMissingDirectoryIsError76AfterTheSourceWasOpened) {
  write_file_bytes(c().old_file, three_records());
  EXPECT_EQ(run({"nodir/x", "3"}), EXIT_STATUS_FAILED);
  EXPECT_EQ(error_line(screen()), "Error 76  at pgm-ctr: 160");
}

TEST_P(ConverterRun, BreakDuringTheLoopLeavesOnlyWholeRecords) {
  OneCallARecord each_turn_seen;
  break_when_counter_shows(" 50 ");
  write_file_bytes(c().old_file, "");
  EXPECT_EQ(run({"NEWDATA", "1000"}), EXIT_STATUS_INTERRUPTED);
  // Record 50 was on the screen: the break was honoured at its next screen write.
  std::string written = file_bytes(target());
  ASSERT_EQ(written.size(), 49u * c().new_length);
  for (std::size_t at = 0; at < written.size(); at += c().new_length) {
    EXPECT_EQ(written.substr(at, c().new_length), c().new_from_zeros) << "record at " << at;
  }
  std::string label = c().label_under_counter;
  EXPECT_EQ(cells(screen(), 12, 12, static_cast<int>(label.size())), label);
  // Record 50 was read past the end of the empty old file too, but never written.
  EXPECT_EQ(console.explained,
            (std::vector<std::string>{
                "program: broken off in record 50; records 1 to 49 are in " + target(),
                "program: records 1 to 49 were past the end of " + std::string(c().old_file) +
                    " (0 records) and were converted from zero bytes"}));
}

// Beside the screen, each end says what it did: what a normal end converted, where a break
// stopped and what the target holds then.
TEST_P(ConverterRun, EndsSayWhatTheyDidBesideTheScreen) {
  struct Case {
    std::vector<std::string_view> typed;
    const char* break_on_record;  // the counter as shown when the break key is pressed
    bool break_at_first_prompt;
    std::string line;  // a pattern; TARGET stands for the target's name, N for a record's bytes
  };
  const Case cases[] = {
      {{"NEWDATA", "3"},
       nullptr,
       false,
       R"(program: 3 records converted into TARGET \(3N bytes\) in [0-9]+\.[0-9]{2} s)"},
      {{"newdata", "1"},
       nullptr,
       false,
       R"(program: 1 record converted into TARGET \(N bytes\) in [0-9]+\.[0-9]{2} s)"},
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
      {{"NEWDATA", "3"}, " 2  ", false, "program: broken off in record 2; record 1 is in TARGET"},
  };
  OneCallARecord each_turn_seen;
  write_file_bytes(c().old_file, three_records());
  std::string escaped_target = std::regex_replace(target(), std::regex(R"(\.)"), R"(\.)");
  for (const Case& end : cases) {
    std::string line = std::regex_replace(end.line, std::regex("TARGET"), escaped_target);
    line = std::regex_replace(line, std::regex("3N"), std::to_string(3 * c().new_length));
    line =
        std::regex_replace(line, std::regex("\\(N "), "(" + std::to_string(c().new_length) + " ");
    SCOPED_TRACE(line);
    console = fresh_console();
    for (std::string_view typed : end.typed) {
      for (KeyPress key : typed_lines({typed})) console.keys.push_back(key);
    }
    if (end.break_on_record != nullptr) break_when_counter_shows(end.break_on_record);
    if (end.break_at_first_prompt) console.before_key_wait = [](std::size_t) { request_break(); };
    run_scripted(console, c().run);
    ASSERT_EQ(console.explained.size(), 1u);
    EXPECT_TRUE(std::regex_match(console.explained[0], std::regex(line))) << console.explained[0];
  }
}

INSTANTIATE_TEST_SUITE_P(EachConverter, ConverterRun, testing::ValuesIn(CONVERTERS),
                         [](const testing::TestParamInfo<Converter>& row) {
                           return std::string(row.param.name);
                         });

// A converter added to the list gets its runs tested only with a row of its own.
TEST(ConverterRunTable, HasARowForEveryListedConverter) {
  EXPECT_EQ(converters_without_a_row(CONVERTERS), std::vector<std::string>{});
}

}  // namespace
