// The run of person_convert: title screen, the target name and the record count, then
// one turn per record number that reads an old record from "persfile", converts it and
// writes it under the same number to the new ".PER" file.
#include "person/person_run.h"

#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "frame/conversion_steps.h"
#include "person/person_description.h"
#include "person/person_record.h"
#include "records/record_file.h"
#include "run/run_progress.h"
#include "screen/screen.h"
#include "values/cp437_glyphs.h"
#include "values/value_encodings.h"

// Statement numbers, which an error line names after "at pgm-ctr:": each statement is
// preceded by statement_boundary with its own number, which also closes the statement
// before it. The dialog is 10-190, the record loop 200-310 (200 is the loop test), the
// end 400-440; the conversion of one record numbers its own statements 500-650.
// The statements every conversion run takes alike (10-90, 150-180, 210-240, 400-440)
// are in frame/conversion_steps, each call marked with their numbers.
// The notes of the run's progress (note_typed_count, begin_conversion, begin_record,
// record_written, end_conversion) go with the statements around them: they only store
// what they are told.
void run_person_conversion() {
  const ConverterDescription& program = person_description();
  TypedAnswers answers = ask_target_and_count(program);  // 10-90
  statement_boundary(100);
  move_cursor(12, 12);
  statement_boundary(110);
  write_text(program.record_label);
  statement_boundary(120);
  end_line();
  statement_boundary(130);
  float record_count = store_single(parse_number(answers.count_line));
  note_typed_count(typed_text_in_utf8(answers.count_line), record_count);
  statement_boundary(140);
  if (record_count == 0) end_program();
  OldPersonRecord old_record;
  NewPersonRecord new_record;
  open_and_bind_files(program, answers.target_file_name, old_record, OLD_PERSON_LAYOUT, new_record,
                      NEW_PERSON_LAYOUT);  // 150-180
  statement_boundary(190);
  begin_conversion(record_count, record_file_name(TARGET_FILE), program.new_record.length);
  float record_number = 1;

  statement_boundary(200);
  while (record_number <= record_count) {
    // From record 16777216 on, the end of a record of "persfile" no longer fits 32 bits:
    // its read stops the run with error 63 before the single-precision counter stalls.
    show_and_read_record(record_number, 33);  // 210-240
    statement_boundary(250);
    convert_person_record(old_record, new_record);
    statement_boundary(260);
    move_cursor(16, 14);
    statement_boundary(270);
    write_text(program.length_label);
    statement_boundary(280);
    write_whole_number(file_length(TARGET_FILE));
    statement_boundary(290);
    end_line();
    statement_boundary(300);
    write_record(TARGET_FILE, record_number);
    record_written();
    statement_boundary(310);
    record_number = store_single(record_number + 1.0);
    statement_boundary(200);
  }

  end_conversion_run();  // 400-440
}
