// The one run of every converter: the title screen, the target name and the record count,
// then one turn per record number that reads an old record, converts it and writes it
// under the same number to the new file, and the end. What differs between converters
// comes from the description: its texts, its files and layouts, its conversion and its
// steps (the counter, the order of the count and the label, the screen places).
//
// Statement numbers, which an error line names after "at pgm-ctr:": each statement is
// preceded by statement_boundary with its own number, which also closes the statement
// before it. The dialog is 10-190, the record loop 200-330 (200 is the loop test), the
// end 400-440; a conversion numbers its own statements from 500. The numbers that the
// steps decide are the description's run_statements.
// The notes of the run's progress (note_typed_count, begin_conversion, begin_record,
// record_written, end_conversion) go with the statements around them: they only store
// what they are told.
#pragma once

#include <cstdint>

#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "frame/conversion_check.h"
#include "frame/converter_description.h"
#include "frame/record_loop.h"
#include "frame/run_options.h"
#include "records/field_layout.h"
#include "records/record_file.h"
#include "run/run_progress.h"
#include "values/text.h"
#include "values/typed_keys.h"
#include "values/value_encodings.h"

// The file numbers of the old file and the new one.
constexpr int SOURCE_FILE = 1;
constexpr int TARGET_FILE = 2;

// What the dialog was told, kept (and counted against the text storage) for the whole run.
struct TypedAnswers {
  Text typed_name;
  TypedKeys name_keys;    // what the codes of the name kept do not tell of its keys
  Text target_file_name;  // the typed name's first 8 characters and the extension
  Text count_line;        // the count as typed
  TypedKeys count_keys;   // what the codes of the count's line do not tell of its keys
  // A typed count as the single it is stored as; a count given as an option exactly, so
  // that a count above 2^24 is not rounded to a neighbour.
  double record_count = 0;
};

// Statements 10 to 140: the start of the run, the title screen, the two questions, the
// count read as a number and the record label; a count of 0 ends the program at 140. A
// question that an option answers shows its answer as if typed, and no key is read.
TypedAnswers ask_target_and_count(const ConverterDescription& program);

// Statements 150 and 160: the old file opened for reading only, then the new one. A
// missing old file is error 53 here, before the target is opened: converting records of
// zero bytes would pass a failure off as a success and leave two stray files behind.
// Being only read, a read-only copy serves.
void open_both_files(const ConverterDescription& program, const TypedAnswers& answers);

// Statement 190: the record loop begins.
void begin_record_loop(const ConverterDescription& program, const TypedAnswers& answers);

// Statements 210 to 240, the start of a turn of the record loop: the number of the record
// being converted shown after the label, and the record read from the old file (one that
// the file ends before is noted, for the end of the run to tell). A
// single-precision counter is written as any number, a whole-number counter as a whole
// number.
void show_and_read_record(const ConverterDescription& program, float record_number);
void show_and_read_record(const ConverterDescription& program, std::int32_t record_number);

// Statements 260 to 290 (or 310): the new file's length before the record is written.
void show_file_length(const ConverterDescription& program, const RunStatements& statements);

// Statements 400 to 440, after the record loop: both files closed, the screen cleared to
// light grey on black, the program's end.
[[noreturn]] void end_conversion_run();

// The counter counts on: a single-precision one as a stored single, a whole number by 1.
// A whole-number counter does not overflow: the read of a record whose end would reach
// 4 GiB stops the run with error 63 long before.
inline float next_record_number(float record_number) { return store_single(record_number + 1.0); }
inline std::int32_t next_record_number(std::int32_t record_number) { return record_number + 1; }

// Statements 200 to 330 with a counter of type Counter, `convert` converting the bound
// records of a turn (its statements from 500 on close statement 250).
template <typename Counter, typename Convert>
void record_loop(const ConverterDescription& program, const TypedAnswers& answers,
                 const Convert& convert) {
  const RunStatements statements = run_statements(program.steps);
  Counter record_number = 1;
  statement_boundary(200);
  auto more = [&] { return static_cast<double>(record_number) <= answers.record_count; };
  run_record_loop(SOURCE_FILE, TARGET_FILE, record_number, more, [&] {
    show_and_read_record(program, record_number);  // 210-240
    statement_boundary(250);
    convert();
    show_file_length(program, statements);  // 260-290 or 260-310
    statement_boundary(statements.write_record);
    write_record(TARGET_FILE, record_number);
    record_written();
    statement_boundary(statements.next_record);
    record_number = next_record_number(record_number);
    statement_boundary(200);
  });
}

// The run of the converter `program` describes, over records of its layouts OLD_LAYOUT
// and NEW_LAYOUT and its conversion CONVERT(old record, new record). Its description
// names it as its run.
template <auto& OLD_LAYOUT, auto& NEW_LAYOUT, auto CONVERT>
void conversion_run(const ConverterDescription& program) {
  // --verify: the run that the same options name is checked instead of made.
  if (run_options().verify) conversion_check<OLD_LAYOUT, NEW_LAYOUT, CONVERT>(program);
  TypedAnswers answers = ask_target_and_count(program);  // 10-140
  open_both_files(program, answers);                     // 150-160
  // Bound once: the records stay on the files' buffers for the whole run.
  decltype(record_of(OLD_LAYOUT)) old_record;
  decltype(record_of(NEW_LAYOUT)) new_record;
  statement_boundary(170);
  bind_layout(SOURCE_FILE, old_record, OLD_LAYOUT);
  statement_boundary(180);
  bind_layout(TARGET_FILE, new_record, NEW_LAYOUT);
  begin_record_loop(program, answers);  // 190
  auto convert = [&] { CONVERT(old_record, new_record); };
  switch (program.steps.counter) {
    case RecordCounter::SINGLE:
      record_loop<float>(program, answers, convert);
      break;
    case RecordCounter::INT32:
      record_loop<std::int32_t>(program, answers, convert);
      break;
  }
  end_conversion_run();  // 400-440
}

// The current records of two open files converted by CONVERT outside a run: the fields of
// both layouts bound, the old record's converted into the new record's, and let go.
template <auto& OLD_LAYOUT, auto& NEW_LAYOUT, auto CONVERT>
void record_conversion(int old_file, int new_file) {
  decltype(record_of(OLD_LAYOUT)) old_record;
  decltype(record_of(NEW_LAYOUT)) new_record;
  bind_layout(old_file, old_record, OLD_LAYOUT);
  bind_layout(new_file, new_record, NEW_LAYOUT);
  CONVERT(old_record, new_record);
}

// The code of a converter over its layouts and its conversion, which its description
// names: converter_code<OLD_PERSON_LAYOUT, NEW_PERSON_LAYOUT, convert_person_record>.
template <auto& OLD_LAYOUT, auto& NEW_LAYOUT, auto CONVERT>
constexpr ConverterCode converter_code{
    .run = conversion_run<OLD_LAYOUT, NEW_LAYOUT, CONVERT>,
    .convert_record = record_conversion<OLD_LAYOUT, NEW_LAYOUT, CONVERT>,
};

// The run of `program`, as its description names it.
inline void run_conversion(const ConverterDescription& program) { program.code.run(program); }
