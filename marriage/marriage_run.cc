// The run of marriage_convert: title screen, the target name and the record count, then
// one turn per record number that reads an old record from "marrfile", converts it and
// writes it under the same number to the new ".MAR" file.
#include "marriage/marriage_run.h"

#include <cstdint>

#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "frame/conversion_steps.h"
#include "marriage/marriage_description.h"
#include "marriage/marriage_record.h"
#include "records/record_file.h"
#include "run/run_progress.h"
#include "screen/screen.h"
#include "values/cp437_glyphs.h"
#include "values/value_encodings.h"

// Statement numbers, which an error line names after "at pgm-ctr:": each statement is
// preceded by statement_boundary with its own number, which also closes the statement
// before it. The dialog is 10-190, the record loop 200-330 (200 is the loop test), the
// end 400-440; the conversion of one record numbers its own statements 500-610.
// The statements every conversion run takes alike (10-90, 150-180, 210-240, 400-440)
// are in frame/conversion_steps, each call marked with their numbers.
// The notes of the run's progress (note_typed_count, begin_conversion, begin_record,
// record_written, end_conversion) go with the statements around them: they only store
// what they are told.
void run_marriage_conversion() {
  const ConverterDescription& program = marriage_description();
  TypedAnswers answers = ask_target_and_count(program);  // 10-90
  // Unlike person_convert, the count is read before the label is written.
  statement_boundary(100);
  float record_count = store_single(parse_number(answers.count_line));
  note_typed_count(typed_text_in_utf8(answers.count_line), record_count);
  statement_boundary(110);
  move_cursor(12, 12);
  statement_boundary(120);
  write_text(program.record_label);
  statement_boundary(130);
  end_line();
  statement_boundary(140);
  if (record_count == 0) end_program();
  OldMarriageRecord old_record;
  NewMarriageRecord new_record;
  open_and_bind_files(program, answers.target_file_name, old_record, OLD_MARRIAGE_LAYOUT,
                      new_record, NEW_MARRIAGE_LAYOUT);  // 150-180
  // A whole-number counter, so that counts above 16777216 (where a single-precision
  // counter stops growing) still end: the read of record 2^25 stops the run with error
  // 63, long before the counter itself could overflow.
  statement_boundary(190);
  begin_conversion(record_count, record_file_name(TARGET_FILE), program.new_record.length);
  std::int32_t record_number = 1;

  statement_boundary(200);
  while (static_cast<double>(record_number) <= record_count) {
    show_and_read_record(record_number, 31);  // 210-240
    statement_boundary(250);
    convert_marriage_record(old_record, new_record);
    statement_boundary(260);
    move_cursor(16, 12);
    statement_boundary(270);
    write_text(program.length_label);
    statement_boundary(280);
    end_line();
    statement_boundary(290);
    move_cursor(16, 24);
    statement_boundary(300);
    write_whole_number(file_length(TARGET_FILE));
    statement_boundary(310);
    end_line();
    statement_boundary(320);
    write_record(TARGET_FILE, record_number);
    record_written();
    statement_boundary(330);
    ++record_number;
    statement_boundary(200);
  }

  end_conversion_run();  // 400-440
}
