// Whole runs of every listed converter on the scripted console in a temporary directory,
// what tells them apart read from their descriptions and their records made by their own
// conversions: the dialog and its screen places, the target name, the counts, the record
// loop's screen, its files and its ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "converters/converter_list.h"
#include "errors/failures.h"
#include "frame/conversion_run.h"
#include "frame/frame.h"
#include "program_run_fixture.h"
#include "run/break_key.h"
#include "screen/title_screen.h"
#include "support/temp_dir.h"

namespace {

// What a screen place shows: `text` from `row`, `column`.
struct Shown {
  int row;
  int column;
  std::string text;
};

// Cells from a label's column: the label, then a number written over it from
// `number_at` (its leading blank first), in a window wide enough for every number the
// tests show.
struct NumberedLabel {
  ScreenPlace place;
  std::string label;
  std::size_t number_at;

  static constexpr std::size_t WINDOW_BEYOND = 8;

  std::size_t width() const { return std::max(label.size(), number_at) + WINDOW_BEYOND; }
  // The cells with `number` written after the label, as the run writes a number.
  std::string with(std::int64_t number) const {
    std::string cells = label;
    cells.resize(width(), ' ');
    std::string written = " " + std::to_string(number) + " ";
    return cells.replace(number_at, written.size(), written).substr(0, width());
  }
  WatchingConsole::Place watched() const {
    return {place.row, place.column, static_cast<int>(width())};
  }
};

// What the tests of one converter's runs check, read from its description.
struct Converter {
  std::string name;  // in the test names: what its records are of
  const ConverterDescription* description;
  std::string old_file;                   // as the run opens it
  std::string old_file_in_other_letters;  // the same name, every other letter in capitals
  std::string extension;
  std::size_t old_length;
  std::size_t new_length;
  // The dialog after "NEWDATA" and "0".
  Shown title;
  Shown name_line;
  Shown count_line;
  std::string label;  // as the dialog writes it, before the loop
  // The record loop: the counter after its label, the new file's length after its label,
  // and the label as the counter leaves it.
  NumberedLabel counter;
  NumberedLabel length;
  std::string label_under_counter;
};

std::string in_other_letters(std::string_view name) {
  std::string other(name);
  for (std::size_t i = 0; i < other.size(); i += 2) {
    other[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(other[i])));
  }
  return other;
}

// The record number overwrites the end of its label from the record column on; the
// length follows its label, or starts in the length column when the steps give one.
Converter converter_of(const ConverterDescription& d) {
  const RunSteps& steps = d.steps;
  std::string label(d.record_label.text);
  std::size_t counter_at =
      static_cast<std::size_t>(steps.record_column - steps.record_label.column);
  std::string length_label(d.length_label.text);
  std::size_t length_at =
      steps.length_column == 0
          ? length_label.size()
          : static_cast<std::size_t>(steps.length_column - steps.length_label.column);
  return {
      .name = std::string(d.records),
      .description = &d,
      .old_file = std::string(d.old_file),
      .old_file_in_other_letters = in_other_letters(d.old_file),
      .extension = std::string(d.extension),
      .old_length = static_cast<std::size_t>(d.old_record.length),
      .new_length = static_cast<std::size_t>(d.new_record.length),
      .title = {5, title_column(d.title), std::string(d.title)},
      .name_line = {d.name_question.row, 12, std::string(d.name_question.prompt) + "NEWDATA"},
      .count_line = {d.count_question.row, 12, std::string(d.count_question.prompt) + "0"},
      .label = label,
      .counter = {steps.record_label, label, counter_at},
      .length = {steps.length_label, length_label, length_at},
      .label_under_counter = label.substr(0, counter_at),
  };
}

std::vector<Converter> listed_converter_rows() {
  std::vector<Converter> rows;
  for (const ConverterDescription* program : listed_converters()) {
    rows.push_back(converter_of(*program));
  }
  return rows;
}

// A failing case names its converter.
void PrintTo(const Converter& converter, std::ostream* out) { *out << converter.name; }

// An overflow that the conversion stops at: `bytes` at `offset` of an old record, and the
// statement the conversion names.
struct Overflow {
  int offset = 0;
  std::string bytes;
  std::string statement;
};

class ConverterRun : public testing::TestWithParam<Converter> {
 protected:
  ConverterRun() { console = fresh_console(); }

  WatchingConsole fresh_console() const {
    WatchingConsole fresh;
    fresh.counter_place = c().counter.watched();
    fresh.length_place = c().length.watched();
    return fresh;
  }
  int run(std::initializer_list<std::string_view> lines) {
    console.keys = typed_lines(lines);
    return run_scripted(console, [this] { run_conversion(*c().description); });
  }
  const Converter& c() const { return GetParam(); }
  const TextScreen& screen() const { return console.final_screen; }
  std::string target() const { return "NEWDATA" + c().extension; }

  // The converted record of `old_bytes`, as the conversion alone makes it.
  std::string converted(const std::string& old_bytes) const {
    return convert_one_record(old_bytes, *c().description).record;
  }
  std::string zero_record() const { return zeros(static_cast<int>(c().old_length)); }
  // An old record of zero bytes but for `text`, filled with blanks, in the first text field
  // that the conversion carries over (one whose text changes the new record).
  std::string old_record(const std::string& text) const {
    for (const FieldPlace& field : c().description->old_record.fields) {
      if (field.kind != FieldKind::TEXT || field.width < static_cast<int>(text.size())) continue;
      auto with = [&](const std::string& t) {
        return patched(zero_record(), field.offset,
                       t + spaces(field.width - static_cast<int>(t.size())));
      };
      if (converted(with("ANNA")) != converted(with("BERT"))) return with(text);
    }
    ADD_FAILURE() << c().name << ": no text field of the old record is carried over";
    return zero_record();
  }
  std::string new_record(const std::string& text) const { return converted(old_record(text)); }
  std::string new_from_zeros() const { return converted(zero_record()); }
  std::string three_records() const {
    return old_record("ANNA") + old_record("BERT") + old_record("CARL");
  }
  // The first old number whose new field a value of 32768 overflows, if any.
  std::optional<Overflow> overflow() const {
    const std::string too_large = bytes_of({0x00, 0x00, 0x00, 0x90});  // 32768
    const std::regex error_6(R"(Error 6  at pgm-ctr: ([0-9]+))");
    for (const FieldPlace& field : c().description->old_record.fields) {
      if (field.kind != FieldKind::OLD_SINGLE) continue;
      std::smatch found;
      std::string line =
          convert_one_record(patched(zero_record(), field.offset, too_large), *c().description)
              .error_line;
      if (std::regex_match(line, found, error_6))
        return Overflow{field.offset, too_large, found[1]};
    }
    return std::nullopt;
  }
  std::string cells_of(const Shown& place) const {
    return cells(screen(), place.row, place.column, static_cast<int>(place.text.size()));
  }
  std::string cells_under(const NumberedLabel& shown) const {
    return cells(screen(), shown.place.row, shown.place.column, static_cast<int>(shown.width()));
  }
  // A break as soon as the counter shows `number` (" 50 ").
  void break_when_counter_shows(std::string number) {
    console.on_change = [number, place = c().counter.watched(),
                         column = c().description->steps.record_column](const TextScreen& shown) {
      if (cells(shown, place.row, column, static_cast<int>(number.size())) == number) {
        request_break();
      }
    };
  }
  // The counter's or the length's cells turn by turn, for these numbers.
  static std::vector<std::string> shown_with(const NumberedLabel& shown,
                                             std::initializer_list<std::int64_t> numbers) {
    std::vector<std::string> states;
    for (std::int64_t number : numbers) states.push_back(shown.with(number));
    return states;
  }
  std::int64_t records_bytes(int records) const {
    return records * static_cast<std::int64_t>(c().new_length);
  }

  TempDir dir;
  WatchingConsole console;
};

TEST_P(ConverterRun, CountOfThreeConvertsRecordsOneToThree) {
  OneCallARecord each_turn_seen;
  std::string old_records = three_records() + old_record("DORA");
  write_file_bytes(c().old_file, old_records);
  EXPECT_EQ(run({"NEWDATA", "3"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes(target()), new_record("ANNA") + new_record("BERT") + new_record("CARL"));
  EXPECT_EQ(file_bytes(c().old_file), old_records);
  EXPECT_EQ(with_digits(console.counter_seen), shown_with(c().counter, {1, 2, 3}));
  EXPECT_EQ(with_digits(console.length_seen),
            shown_with(c().length, {0, records_bytes(1), records_bytes(2)}));
  EXPECT_TRUE(cleared_light_grey(screen()));
}

TEST_P(ConverterRun, DialogAtItsPlaces) {
  // A count of 0 ends with the dialog still on the screen.
  EXPECT_EQ(run({"NEWDATA", "0"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(cells_of(c().title), c().title.text);
  EXPECT_EQ(cells_of(c().name_line), c().name_line.text);
  EXPECT_EQ(cells_of(c().count_line), c().count_line.text);
  // The label, and the blank after it where the counter's number starts.
  const ScreenPlace& label = c().counter.place;
  EXPECT_EQ(cells(screen(), label.row, label.column, static_cast<int>(c().label.size()) + 1),
            c().label + " ");
  EXPECT_EQ(screen().attributes[c().count_line.row - 1][11], 0x1E);  // yellow on blue
}

TEST_P(ConverterRun, CountOfTwoAndAHalfConvertsTwo) {
  write_file_bytes(c().old_file, three_records());
  EXPECT_EQ(run({"NEWDATA", "2.5"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes(target()), new_record("ANNA") + new_record("BERT"));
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
      const ScreenPlace& label = c().counter.place;
      EXPECT_EQ(cells(screen(), label.row, label.column, static_cast<int>(c().label.size())),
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
  const int longer_records = 5;
  std::size_t longer = longer_records * c().new_length;
  write_file_bytes(c().old_file, three_records());
  write_file_bytes(target(), std::string(longer, 'Z'));
  EXPECT_EQ(run({"NEWDATA", "2"}), EXIT_STATUS_NORMAL);
  EXPECT_EQ(file_bytes(target()), new_record("ANNA") + new_record("BERT") +
                                      std::string(longer - 2 * c().new_length, 'Z'));
  EXPECT_EQ(with_digits(console.length_seen),
            shown_with(c().length, {records_bytes(longer_records)}));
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
  EXPECT_EQ(file_bytes(target()), new_from_zeros() + new_from_zeros());
  std::vector<std::string> entries = {target(), c().old_file_in_other_letters};
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(directory_entries("."), entries);
}

TEST_P(ConverterRun, OverflowStopsBeforeTheRecordIsWritten) {
  std::optional<Overflow> found = overflow();
  if (!found) GTEST_SKIP() << "no old number of " << c().name << " overflows its new field";
  std::string overflowing = patched(old_record("CARL"), found->offset, found->bytes);
  write_file_bytes(c().old_file, old_record("ANNA") + old_record("BERT") + overflowing);
  EXPECT_EQ(run({"NEWDATA", "5"}), EXIT_STATUS_FAILED);
  EXPECT_EQ(file_bytes(target()), new_record("ANNA") + new_record("BERT"));
  // The loop left the cursor on the row below the counter's: the error line is written on
  // the row below that.
  const std::string& statement = found->statement;
  const int error_row = c().counter.place.row + 2;
  EXPECT_EQ(cells(screen(), error_row, 1, 25), "Error 6  at pgm-ctr: " + statement + " ");
  EXPECT_EQ(screen().attributes[error_row - 1][0], 0x07);
  EXPECT_EQ(cells_under(c().counter), c().counter.with(3));
  EXPECT_EQ(cells_under(c().length), c().length.with(records_bytes(1)));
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
    EXPECT_EQ(written.substr(at, c().new_length), new_from_zeros()) << "record at " << at;
  }
  const std::string& label = c().label_under_counter;
  const ScreenPlace& place = c().counter.place;
  EXPECT_EQ(cells(screen(), place.row, place.column, static_cast<int>(label.size())), label);
  // Record 50 was read past the end of the empty old file too, but never written.
  EXPECT_EQ(console.explained,
            (std::vector<std::string>{
                "program: broken off in record 50; records 1 to 49 are in " + target(),
                "program: records 1 to 49 were past the end of " + c().old_file +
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
    run_scripted(console, [this] { run_conversion(*c().description); });
    ASSERT_EQ(console.explained.size(), 1u);
    EXPECT_TRUE(std::regex_match(console.explained[0], std::regex(line))) << console.explained[0];
  }
}

INSTANTIATE_TEST_SUITE_P(EveryConverter, ConverterRun, testing::ValuesIn(listed_converter_rows()),
                         [](const testing::TestParamInfo<Converter>& row) {
                           return row.param.name;
                         });

}  // namespace
