// The statements every conversion run takes alike, with the texts and rows of its own
// description: the dialog (10-90), the opening and binding of the two files (150-180),
// the start of each turn of the record loop (210-240) and the end (400-440). The rest each
// run writes out itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "frame/converter_description.h"
#include "records/field_layout.h"
#include "records/record_file.h"
#include "values/text.h"

// The file numbers of the old file and the new one.
constexpr int SOURCE_FILE = 1;
constexpr int TARGET_FILE = 2;

// What the dialog was told, kept (and counted against the text storage) for the whole run.
struct TypedAnswers {
  Text typed_name;
  Text target_file_name;  // the typed name's first 8 characters and the extension
  Text count_line;        // the count as typed
};

// Statements 10 to 90: the start of the run, the title screen and the two questions.
TypedAnswers ask_target_and_count(const ConverterDescription& program);

// Statements 150 and 160: the old file opened for reading only, then the new one. A
// missing old file is error 53 here, before the target is opened: converting records of
// zero bytes would pass a failure off as a success and leave two stray files behind.
// Being only read, a read-only copy serves.
void open_both_files(const ConverterDescription& program, TextView target_file_name);

// Statements 150 to 180: both files opened, then the records bound to their buffers, once:
// the buffers stay where they are for the whole run.
template <typename OldRecord, std::size_t N, typename NewRecord, std::size_t M>
void open_and_bind_files(const ConverterDescription& program, TextView target_file_name,
                         OldRecord& old_record, const LayoutField<OldRecord> (&old_layout)[N],
                         NewRecord& new_record, const LayoutField<NewRecord> (&new_layout)[M]) {
  open_both_files(program, target_file_name);
  statement_boundary(170);
  bind_layout(SOURCE_FILE, old_record, old_layout);
  statement_boundary(180);
  bind_layout(TARGET_FILE, new_record, new_layout);
}

// Statements 210 to 240, the start of a turn of the record loop: the number of the record
// being converted shown in `column` of row 12, after the label, and the record read from
// the old file. A single-precision counter is written as any number, a whole-number
// counter as a whole number.
void show_and_read_record(float record_number, int column);
void show_and_read_record(std::int32_t record_number, int column);

// Statements 400 to 440, after the record loop: both files closed, the screen cleared to
// light grey on black, the program's end.
[[noreturn]] void end_conversion_run();
