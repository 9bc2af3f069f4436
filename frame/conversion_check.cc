// The steps of a check that take no record type: the files, the comparison of one record
// field by field and the lines that tell what was found.
#include "frame/conversion_check.h"

#include "errors/failures.h"
#include "frame/frame.h"
#include "frame/run_options.h"
#include "frame/run_places.h"
#include "run/run_lines.h"
#include "run/run_progress.h"
#include "values/cp437_glyphs.h"
#include "values/plain_text.h"
#include "values/text_ops.h"
#include "values/typed_keys.h"
#include "values/value_text.h"

namespace {

// The records whose differences are told one by one; the others are only counted.
constexpr std::size_t DIFFERENCES_TOLD = 5;

// The optional must already hold a value here: open_files_for_check assigns it just before its own
// first use, and compare_with_new_file relies on that having happened.
CheckFindings& findings() { return *the_check_findings; }

// A field's value as show_records shows it, in quotes.
std::string shown_value(const FieldPlace& field, std::string_view record) {
  std::string out;
  // Tested before the view is made, so a record that ends inside the field is never read past its
  // end: a field at offset 10 of width 4 needs 14 bytes.
  if (static_cast<std::size_t>(field.offset + field.width) > record.size()) return "(missing)";
  TextView bytes(record.data() + field.offset, static_cast<std::size_t>(field.width));
  switch (field.kind) {
    case FieldKind::OLD_SINGLE:
      append_old_single_decimal(out, bytes);
      return out;
    case FieldKind::INT16:
      append_int16_decimal(out, bytes);
      return out;
    case FieldKind::INT32:
      append_int32_decimal(out, bytes);
      return out;
    // The number kinds return from their own cases without quotes; these three share the quoted
    // text after the switch.
    case FieldKind::DATE_TEXT:
    case FieldKind::TEXT:
    case FieldKind::NOT_READ:
      break;
  }
  append_cp437_text(out, bytes);
  return "\"" + out + "\"";
}

// A text field byte for byte, in quotes: a printable ASCII character as it is, any other
// byte (and a quote or backslash) as \xNN. For two texts that differ only where
// show_records shows nothing, such as trailing blanks against zero bytes.
std::string every_byte(const FieldPlace& field, std::string_view record) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : record.substr(static_cast<std::size_t>(field.offset),
                              static_cast<std::size_t>(field.width))) {
    // A plain char may be signed, and a byte above 0x7F would then give a negative index into HEX.
    // As unsigned, 0x9A splits into 9 and 10 and comes out as \x9A.
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      out += {'\\', 'x', HEX[byte >> 4], HEX[byte & 0xF]};
    }
  }
  return out + "\"";
}

// "record 4: n02_text is "ANNA" in NEWDATA.PER, "BERT" converted"; bytes that no field
// covers are named as such.
std::string difference_line(const ConverterDescription& program, std::int64_t record_number,
                            std::string_view held, std::string_view converted,
                            const std::string& new_name) {
  std::string line = "record " + grouped_digits(record_number) + ": ";
  // compare_with_new_file leaves `held` empty for a record past the new file's end. This has to
  // come before the size test, which an empty record would pass as well.
  if (held.empty())
    return "record " + grouped_digits(record_number) + " is missing from " + new_name;
  // A file that ends inside its last record gives a short one. It is told by its size alone, so
  // the field cuts below work on a record no shorter than the converted one.
  if (held.size() < converted.size()) {
    return line + new_name + " holds " + std::to_string(held.size()) + " of its " +
           std::to_string(converted.size()) + " bytes";
  }
  std::vector<std::string> fields;
  int covered_end = 0;
  for (const FieldPlace& field : program.new_record.fields) {
    // The end of the field listed last wins, not the greatest end, so the description has to list
    // its fields in order of offset.
    covered_end = field.offset + field.width;
    std::string_view a =
        held.substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.width));
    std::string_view b = converted.substr(static_cast<std::size_t>(field.offset),
                                          static_cast<std::size_t>(field.width));
    // The raw bytes decide whether a field differs; the shown values only word the difference.
    if (a == b) continue;
    std::string held_value = shown_value(field, held);
    std::string converted_value = shown_value(field, converted);
    // Number fields come this way too: two stored forms that read as the same decimal would
    // otherwise be told as different with equal values.
    if (held_value == converted_value) {
      held_value = every_byte(field, held);
      converted_value = every_byte(field, converted);
    }
    fields.push_back(std::string(field.name) + " is " + held_value + " in " + new_name + ", " +
                     converted_value + " converted");
  }
  auto rest = static_cast<std::size_t>(covered_end);
  if (held.substr(rest) != converted.substr(rest)) {
    fields.push_back("the bytes after the last field differ");
  }
  return line + joined(fields, "; ");
}

}  // namespace

std::int64_t open_files_for_check(const ConverterDescription& program) {
  const RunOptions& options = run_options();
  statement_boundary(10);
  begin_run();
  // Replaced as a whole before anything is counted, so no total or told difference of an earlier
  // check carries over.
  the_check_findings = CheckFindings{};
  findings().count = static_cast<std::int64_t>(options.count.records);
  findings().longer_allowed = options.allow_longer;
  // The name as the run makes it of the answer: its first 8 characters and the extension.
  TypedUtf8 typed = typed_line_of_utf8(options.name.value_or("")).value_or(TypedUtf8{});
  Text target = concat_text(left_text(Text(typed.codes), TARGET_NAME_KEPT), program.extension);
  statement_boundary(OPEN_OLD_FILE_STATEMENT);
  open_record_file(program.old_file, "R", CHECKED_OLD_FILE, program.old_record.length,
                   FileAccess::READ_ONLY);
  note_source_name(record_file_name(CHECKED_OLD_FILE));
  statement_boundary(OPEN_NEW_FILE_STATEMENT);
  // The keys are cut to the same number of characters as the name, so both speak of the same typed
  // characters.
  open_record_file(target, "R", CHECKED_NEW_FILE, program.new_record.length, FileAccess::READ_ONLY,
                   options.target_directory, first_keys(typed.keys, TARGET_NAME_KEPT));
  begin_conversion(static_cast<double>(findings().count), record_file_name(CHECKED_NEW_FILE),
                   program.new_record.length);
  const auto length = static_cast<std::int64_t>(program.new_record.length);
  const std::int64_t size = file_length(CHECKED_NEW_FILE);
  // Rounded up, so that a partial last record counts as one: 300 bytes at a record length of 128
  // give 427 / 128 = 3, the third holding 44 bytes. An empty file gives 0.
  findings().new_file_records = (size + length - 1) / length;
  // A file with fewer records than the count would give a negative number, such as 7 - 10, and is
  // held at 0; its missing records are found one by one in compare_with_new_file.
  findings().records_past_count =
      std::max<std::int64_t>(0, findings().new_file_records - findings().count);
  return findings().count;
}

// Needs the conversion of this record to have just filled the new file's buffer. `converted` is a
// view of that buffer while `held` is a string of its own, so reading the stored record must leave
// the buffer as the conversion left it.
void compare_with_new_file(const ConverterDescription& program, std::int64_t record_number) {
  CheckFindings& found = findings();
  std::string_view converted = record_buffer_bytes(CHECKED_NEW_FILE);
  std::string held;
  // Past the end nothing is read and records_compared stays as it is, but the empty `held` still
  // counts as a difference below.
  if (record_number <= found.new_file_records) {
    held = read_record_bytes(CHECKED_NEW_FILE, static_cast<std::int32_t>(record_number));
    ++found.records_compared;
  }
  if (held == converted) return;
  // The loop goes upward from record 1, so the first difference met is also the lowest record
  // number.
  if (++found.records_differing == 1) found.first_differing = record_number;
  if (found.differences.size() < DIFFERENCES_TOLD) {
    found.differences.push_back(
        difference_line(program, record_number, held, converted, run_progress().target_name));
  }
}

// The findings stay in the_check_findings after both files are closed. end_program comes last
// because this function must not return.
void end_check() {
  statement_boundary(400);
  end_conversion();
  close_record_file(CHECKED_OLD_FILE);
  close_record_file(CHECKED_NEW_FILE);
  end_program();
}

// The differences told come first, then exactly one closing line for whichever of the three
// outcomes holds.
std::vector<std::string> check_lines(const CheckFindings& found) {
  const RunProgress& progress = run_progress();
  const std::string& new_name = progress.target_name;
  std::vector<std::string> lines = found.differences;
  std::string past = found.records_past_count == 0
                         ? "it holds no records past them"
                         : "it holds " + grouped_digits(found.records_past_count) +
                               (found.records_past_count == 1 ? " record" : " records") +
                               " past them";
  // Decided before the differences are looked at: with no record compared, records_differing is 0
  // too, and the next case would claim that records 1 to 0 are the conversion.
  if (found.count == 0) {
    lines.push_back("the count is 0: " + new_name + " holds " +
                    grouped_digits(found.records_past_count) +
                    (found.records_past_count == 1 ? " record" : " records") + " past it");
    return lines;
  }
  if (found.records_differing == 0) {
    std::string records = found.count == 1 ? "record 1 of " + new_name + " is"
                                           : "records 1 to " + grouped_digits(found.count) +
                                                 " of " + new_name + " are";
    lines.push_back(records + " the conversion of " + progress.source_name + "; " + past);
    return lines;
  }
  // With 2 differing of 10, the first being record 4, this reads "2 of records 1 to 10 of
  // NEWDATA.PER are not the conversion of", the source name, "(the first: record 4)" and then what
  // lies past the count.
  std::string differ = grouped_digits(found.records_differing) + " of records 1 to " +
                       grouped_digits(found.count) + " of " + new_name +
                       (found.records_differing == 1 ? " is not" : " are not") +
                       " the conversion of " + progress.source_name + " (the first: record " +
                       grouped_digits(found.first_differing) + "); " + past;
  lines.push_back(differ);
  return lines;
}
