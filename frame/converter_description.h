// What one conversion program is, written once in its own folder (person_description.cc,
// marriage_description.cc): its name, its two files and their layouts, the texts of its
// screen, and how its run differs from the others'. Its help and version, its run,
// show_records and the sample files read it.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/field_layout.h"
#include "screen/screen.h"

// One of the dialog's two questions as the screen shows it.
struct ConverterQuestion {
  int row;                  // where the prompt starts, in column 12
  std::string_view prompt;  // "ENTER TARGET FILE NAME : ", blanks and all
};

// The record loop's counter of record numbers.
enum class RecordCounter : std::uint8_t {
  SINGLE,  // single precision, shown as any number; from 16777216 on it no longer grows
  INT32,   // a whole number of 32 bits, shown as one
};

// Where the dialog reads the typed count as a number: after the record label is written
// (the label 100-120, the count 130) or before it (the count 100, the label 110-130).
enum class CountRead : std::uint8_t { AFTER_LABEL, BEFORE_LABEL };

struct ScreenPlace {
  int row;
  int column;
};

// How the run of a converter differs from the others' (frame/conversion_run.h): its
// counter, the order of its steps and where its screen shows the record loop.
struct RunSteps {
  RecordCounter counter;
  CountRead count_read;
  ScreenPlace record_label;  // written once before the loop, the record number after it
  int record_column;         // of the record number, on the label's row
  ScreenPlace length_label;  // written each turn, the new file's length after it
  // 0: the length right after its label; else the label's line is ended (280) and the
  // length written from this column of its row (290).
  int length_column;
};

// The statements of the run that the steps number: by tens, in the order they take.
struct RunStatements {
  int read_count;    // the typed count read as a number
  int record_label;  // the move to the record label; its write and line end follow
  int write_length;  // the new file's length written; the line's end follows
  int write_record;  // the new record written
  int next_record;   // the counter counts on
};

constexpr RunStatements run_statements(const RunSteps& steps) {
  bool count_first = steps.count_read == CountRead::BEFORE_LABEL;
  int write_length = steps.length_column == 0 ? 280 : 300;
  return {
      .read_count = count_first ? 100 : 130,
      .record_label = count_first ? 110 : 100,
      .write_length = write_length,
      .write_record = write_length + 20,
      .next_record = write_length + 30,
  };
}

struct ConverterDescription;

// A converter's code over its own records (converter_code<...> of frame/conversion_run.h).
struct ConverterCode {
  // The one run of every converter, over the converter's layouts and conversion.
  void (*run)(const ConverterDescription& program) = nullptr;
  // One record converted by itself, as the run converts it: the current records of the
  // two open files. The tests and the bench convert single records of any listed
  // converter with it.
  void (*convert_record)(int old_file, int new_file) = nullptr;
};

struct ConverterDescription {
  const char* name;                // "person_convert": the command, its manual page, its lines
  std::string_view records;        // "person": what a record is of, as in "the old person file"
  std::string_view old_file;       // "persfile": the file it reads, in small letters
  std::string_view extension;      // ".PER": what it adds to the typed name of the new file
  const RecordLayout& old_record;  // the records of the old file: length and fields
  const RecordLayout& new_record;  // and of the new one
  // The screen, its texts as operators know them, spelling included.
  std::string_view title;
  ConverterQuestion name_question;
  ConverterQuestion count_question;
  ShownText record_label;  // before the number of the record being converted
  ShownText length_label;  // before the new file's length
  // What the help says of the name question beside its prompt, lines parted by "\n" (of
  // the count question it says the same for every program).
  std::string_view name_help;
  RunSteps steps{};
  // Its code: converter_code<its old layout, its new layout, its conversion>.
  ConverterCode code{};
};
