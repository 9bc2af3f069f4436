// The statements both conversion runs take alike, numbered as in each of them.
#include "frame/conversion_steps.h"

#include "errors/statement_counter.h"
#include "frame/frame.h"
#include "run/run_progress.h"
#include "screen/line_input.h"
#include "screen/screen.h"
#include "screen/title_screen.h"
#include "values/text_ops.h"

namespace {

constexpr int TARGET_NAME_KEPT = 8;  // typed characters kept before the extension
constexpr int PROMPT_COLUMN = 12;
constexpr int COUNTER_ROW = 12;
constexpr PromptFlags PROMPT_FLAGS{.no_question_mark = true, .stay_on_line = false};
// Marks all four arguments of set_screen_mode as given, so that its zeros count as values and not
// as arguments left out.
constexpr int ALL_MODE_ARGUMENTS =
    MODE_GIVEN | COLOUR_SWITCH_GIVEN | ACTIVE_PAGE_GIVEN | SHOWN_PAGE_GIVEN;

// The turn's start with `write_counter` as statement 220.
template <typename RecordNumber, typename WriteCounter>
void show_and_read(RecordNumber record_number, int column, WriteCounter write_counter) {
  statement_boundary(210);
  begin_record(static_cast<std::int64_t>(record_number));
  move_cursor(COUNTER_ROW, column);
  statement_boundary(220);
  // The one step that depends on the counter's type; the two overloads of show_and_read_record
  // each pass their own way of writing it.
  write_counter();
  statement_boundary(230);
  end_line();
  // Each boundary stands before the work it numbers, so that a failing read is told as statement
  // 240 and not as 230.
  statement_boundary(240);
  read_record(SOURCE_FILE, record_number);
}

}  // namespace

// Both answers come back as text: the count is not read as a number here, which is left to the
// caller.
TypedAnswers ask_target_and_count(const ConverterDescription& program) {
  statement_boundary(10);
  begin_run();
  statement_boundary(20);
  set_screen_mode(0, 1, 0, 0, ALL_MODE_ARGUMENTS);
  statement_boundary(30);
  clear_screen();
  statement_boundary(40);
  show_title_screen(program.title);
  statement_boundary(50);
  move_cursor(program.name_question.row, PROMPT_COLUMN);
  TypedAnswers answers;
  statement_boundary(60);
  answers.typed_name = read_prompted_line(program.name_question.prompt, PROMPT_FLAGS);
  statement_boundary(70);
  // A typed CUSTOMERS1 keeps CUSTOMER, and the extension follows it; typed_name itself stays as
  // typed.
  answers.target_file_name =
      concat_text(left_text(answers.typed_name, TARGET_NAME_KEPT), program.extension);
  statement_boundary(80);
  move_cursor(program.count_question.row, PROMPT_COLUMN);
  statement_boundary(90);
  answers.count_line = read_prompted_line(program.count_question.prompt, PROMPT_FLAGS);
  return answers;
}

void open_both_files(const ConverterDescription& program, TextView target_file_name) {
  statement_boundary(150);
  open_record_file(program.old_file, "R", SOURCE_FILE, program.old_record.length,
                   FileAccess::READ_ONLY);
  statement_boundary(160);
  // No access is named here, so the default of open_record_file applies, unlike the READ_ONLY of
  // the old file.
  open_record_file(target_file_name, "R", TARGET_FILE, program.new_record.length);
}

void show_and_read_record(float record_number, int column) {
  show_and_read(record_number, column, [record_number] { write_number(record_number); });
}

void show_and_read_record(std::int32_t record_number, int column) {
  show_and_read(record_number, column, [record_number] { write_whole_number(record_number); });
}

// The conversion is ended and both files are closed before the screen is touched, so a failure in
// closing is met while the run's screen still stands.
void end_conversion_run() {
  statement_boundary(400);
  end_conversion();
  close_record_file(SOURCE_FILE);
  statement_boundary(410);
  close_record_file(TARGET_FILE);
  statement_boundary(420);
  // The colours have to be set before the clear, which then fills the screen with them.
  set_colour(7, 0, COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
  statement_boundary(430);
  clear_screen();
  statement_boundary(440);
  end_program();
}
