// The statements of the one run that take no record type, numbered as in the run.
#include "frame/conversion_run.h"

#include <utility>

#include "errors/statement_counter.h"
#include "frame/frame.h"
#include "frame/run_options.h"
#include "frame/run_places.h"
#include "run/run_progress.h"
#include "screen/line_input.h"
#include "screen/screen.h"
#include "screen/title_screen.h"
#include "values/text_ops.h"

namespace {

constexpr PromptFlags PROMPT_FLAGS{.no_question_mark = true, .stay_on_line = false};
constexpr int ALL_MODE_ARGUMENTS =
    MODE_GIVEN | COLOUR_SWITCH_GIVEN | ACTIVE_PAGE_GIVEN | SHOWN_PAGE_GIVEN;

constexpr std::string_view BLANKS = " \t\n";

// The line of a question: the answer given as an option when there is one, shown as if
// typed (its UTF-8 as the codes of code page 437 that the keys would give, which the
// command line has checked), else the typed line.
TypedLine answer_or_read(const ConverterQuestion& question,
                         const std::optional<std::string>& given) {
  if (!given) return read_typed_line(question.prompt, PROMPT_FLAGS);
  TypedUtf8 typed = typed_line_of_utf8(*given).value_or(TypedUtf8{});
  return {answer_prompted_line(question.prompt, PROMPT_FLAGS, typed.codes), std::move(typed.keys)};
}

// The count as an option gives it to the dialog: as given, but "all" as the number of
// records it stands for.
std::optional<std::string> given_count_line(const RunOptions& options) {
  if (!options.count_text) return std::nullopt;
  if (options.count.all) return std::to_string(options.count.records);
  return options.count_text;
}

// How a typed count's line reads: whether it is plain digits, and where the reading of
// a number stops short of its end (blanks after it aside).
CountReading typed_count_reading(TextView line, const TypedKeys& keys) {
  std::string_view text(line.data(), line.size());
  std::size_t first = text.find_first_not_of(BLANKS);
  std::size_t last = text.find_last_not_of(BLANKS);
  CountReading reading;
  if (first == std::string_view::npos) return reading;
  std::string_view trimmed = text.substr(first, last - first + 1);
  reading.plain = trimmed.find_first_not_of("0123456789") == std::string_view::npos;
  std::size_t end = number_reading_end(line);
  if (end <= last) reading.stopped_at = typed_text_in_utf8(text, keys, end, 1);
  return reading;
}

// The count as a number of single precision, and noted as it was typed: the number its
// line reads as; or the count an option gave, which the option read strictly, as it is.
void read_count(TypedAnswers& answers) {
  const RunOptions& options = run_options();
  CountReading reading;
  reading.given = options.count_text.has_value();
  double count = 0;
  if (reading.given) {
    count = static_cast<double>(options.count.records);
  } else {
    count = parse_number(answers.count_line);
    reading = typed_count_reading(answers.count_line, answers.count_keys);
  }
  answers.record_count = reading.given ? count : store_single(count);
  note_typed_count(typed_text_in_utf8(answers.count_line, answers.count_keys), answers.record_count,
                   std::move(reading));
}

// The label of the record loop's counter, from statement `first` on.
void write_record_label(const ConverterDescription& program, int first) {
  statement_boundary(first);
  move_cursor(program.steps.record_label.row, program.steps.record_label.column);
  statement_boundary(first + 10);
  write_text(program.record_label);
  statement_boundary(first + 20);
  end_line();
}

// The turn's start with `write_counter` as statement 220.
template <typename RecordNumber, typename WriteCounter>
void show_and_read(const ConverterDescription& program, RecordNumber record_number,
                   WriteCounter write_counter) {
  statement_boundary(210);
  begin_record(static_cast<std::int64_t>(record_number));
  move_cursor(program.steps.record_label.row, program.steps.record_column);
  statement_boundary(220);
  write_counter();
  statement_boundary(230);
  end_line();
  statement_boundary(READ_OLD_RECORD_STATEMENT);
  std::size_t held = read_record(SOURCE_FILE, record_number);
  if (held < static_cast<std::size_t>(program.old_record.length)) {
    note_read_past_end(run_progress().source_name, static_cast<std::int64_t>(record_number),
                       static_cast<std::int64_t>(held));
  }
}

}  // namespace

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
  const RunOptions& options = run_options();
  TypedLine name = answer_or_read(program.name_question, options.name);
  answers.typed_name = std::move(name.text);
  // Only the keys of the characters kept: the extension follows them in the file's name.
  answers.name_keys = first_keys(name.keys, TARGET_NAME_KEPT);
  statement_boundary(70);
  answers.target_file_name =
      concat_text(left_text(answers.typed_name, TARGET_NAME_KEPT), program.extension);
  statement_boundary(80);
  move_cursor(program.count_question.row, PROMPT_COLUMN);
  statement_boundary(90);
  TypedLine count = answer_or_read(program.count_question, given_count_line(options));
  answers.count_line = std::move(count.text);
  answers.count_keys = std::move(count.keys);
  const RunStatements statements = run_statements(program.steps);
  bool count_first = program.steps.count_read == CountRead::BEFORE_LABEL;
  if (count_first) {
    statement_boundary(statements.read_count);
    read_count(answers);
  }
  write_record_label(program, statements.record_label);
  if (!count_first) {
    statement_boundary(statements.read_count);
    read_count(answers);
  }
  statement_boundary(140);
  if (answers.record_count == 0) end_program();
  return answers;
}

void open_both_files(const ConverterDescription& program, const TypedAnswers& answers) {
  statement_boundary(OPEN_OLD_FILE_STATEMENT);
  open_record_file(program.old_file, "R", SOURCE_FILE, program.old_record.length,
                   FileAccess::READ_ONLY);
  note_source_name(record_file_name(SOURCE_FILE));
  statement_boundary(OPEN_NEW_FILE_STATEMENT);
  open_record_file(answers.target_file_name, "R", TARGET_FILE, program.new_record.length,
                   FileAccess::READ_WRITE, run_options().target_directory, answers.name_keys);
  if (run_options().replace) write_through_temporary(TARGET_FILE);
}

void begin_record_loop(const ConverterDescription& program, const TypedAnswers& answers) {
  statement_boundary(190);
  begin_conversion(answers.record_count, record_file_name(TARGET_FILE), program.new_record.length);
}

void show_and_read_record(const ConverterDescription& program, float record_number) {
  show_and_read(program, record_number, [record_number] { write_number(record_number); });
}

void show_and_read_record(const ConverterDescription& program, std::int32_t record_number) {
  show_and_read(program, record_number, [record_number] { write_whole_number(record_number); });
}

void show_file_length(const ConverterDescription& program, const RunStatements& statements) {
  const ScreenPlace label = program.steps.length_label;
  statement_boundary(260);
  move_cursor(label.row, label.column);
  statement_boundary(270);
  write_text(program.length_label);
  if (program.steps.length_column != 0) {
    statement_boundary(280);
    end_line();
    statement_boundary(290);
    move_cursor(label.row, program.steps.length_column);
  }
  statement_boundary(statements.write_length);
  write_whole_number(file_length(TARGET_FILE));
  statement_boundary(statements.write_length + 10);
  end_line();
}

void end_conversion_run() {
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
