// The run of person_convert: title screen, the target name and the record count, then
// one turn per record number that reads an old record from "persfile", converts it and
// writes it under the same number to the new ".PER" file.
#include "person/person_run.h"

#include "console/line_input.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "errors/failures.h"
#include "frame/frame.h"
#include "person/person_description.h"
#include "person/person_record.h"
#include "records/record_file.h"
#include "run/run_progress.h"
#include "values/text_ops.h"
#include "values/values.h"

namespace {

constexpr int TARGET_NAME_KEPT = 8;  // typed characters kept before the extension

constexpr int SOURCE_FILE = 1;
constexpr int TARGET_FILE = 2;
constexpr PromptFlags PROMPT_FLAGS{.no_question_mark = true, .stay_on_line = false};
constexpr int ALL_MODE_ARGUMENTS =
    MODE_GIVEN | COLOUR_SWITCH_GIVEN | ACTIVE_PAGE_GIVEN | SHOWN_PAGE_GIVEN;

}  // namespace

// Statement numbers, which an error line names after "at pgm-ctr:": each statement is
// preceded by statement_boundary with its own number, which also closes the statement
// before it. The dialog is 10-190, the record loop 200-310 (200 is the loop test), the
// end 400-440; the conversion of one record numbers its own statements 500-650.
// The notes of the run's progress (note_typed_count, begin_conversion, begin_record,
// record_written, end_conversion) go with the statements around them: they only store
// what they are told.
void run_person_conversion() {
  const ConverterDescription& program = person_description();
  OldPersonRecord old_record;
  NewPersonRecord new_record;

  statement_boundary(10);
  begin_run();
  statement_boundary(20);
  set_screen_mode(0, 1, 0, 0, ALL_MODE_ARGUMENTS);
  statement_boundary(30);
  clear_screen();
  statement_boundary(40);
  show_title_screen(program.title);
  statement_boundary(50);
  move_cursor(program.name_question.row, 12);
  statement_boundary(60);
  Text typed_name = read_prompted_line(program.name_question.prompt, PROMPT_FLAGS);
  statement_boundary(70);
  Text target_file_name = concat_text(left_text(typed_name, TARGET_NAME_KEPT), program.extension);
  statement_boundary(80);
  move_cursor(program.count_question.row, 12);
  statement_boundary(90);
  Text count_line = read_prompted_line(program.count_question.prompt, PROMPT_FLAGS);
  statement_boundary(100);
  move_cursor(12, 12);
  statement_boundary(110);
  write_text(program.record_label);
  statement_boundary(120);
  end_line();
  statement_boundary(130);
  float record_count = store_single(parse_number(count_line));
  note_typed_count(count_line, record_count);
  statement_boundary(140);
  if (record_count == 0) end_program();
  // A missing "persfile" is error 53 here, before the target is opened: converting records of
  // zero bytes would pass a failure off as a success and leave two stray files behind.
  // It is only read, so a read-only copy serves.
  statement_boundary(150);
  open_record_file(program.old_file, "R", SOURCE_FILE, program.old_record.length,
                   FileAccess::READ_ONLY);
  statement_boundary(160);
  open_record_file(target_file_name, "R", TARGET_FILE, program.new_record.length);
  // Binding once before the loop: the buffers stay where they are for the whole run.
  statement_boundary(170);
  bind_layout(SOURCE_FILE, old_record, OLD_PERSON_LAYOUT);
  statement_boundary(180);
  bind_layout(TARGET_FILE, new_record, NEW_PERSON_LAYOUT);
  statement_boundary(190);
  begin_conversion(record_count, record_file_name(TARGET_FILE), program.new_record.length);
  float record_number = 1;

  statement_boundary(200);
  while (record_number <= record_count) {
    statement_boundary(210);
    begin_record(static_cast<std::int64_t>(record_number));
    move_cursor(12, 33);
    statement_boundary(220);
    write_number(record_number);
    statement_boundary(230);
    end_line();
    // From record 16777216 on, the end of a record of "persfile" no longer fits 32 bits:
    // the read stops the run with error 63 before the single-precision counter stalls.
    statement_boundary(240);
    read_record(SOURCE_FILE, record_number);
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

  statement_boundary(400);
  end_conversion();
  close_record_file(SOURCE_FILE);
  statement_boundary(410);
  close_record_file(TARGET_FILE);
  statement_boundary(420);
  set_colour(7, 0, COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
  statement_boundary(430);
  clear_screen();
  statement_boundary(440);
  end_program();
}
