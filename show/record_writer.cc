// The steps of each form: CSV cells after commas, JSON members after their names, the
// blocks' lines after their padded names, SQL values inside a row's parentheses.
#include "show/record_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "show/formats.h"
#include "show/iso_dates.h"
#include "values/value_encodings.h"

namespace {

constexpr std::string_view FILE_COLUMN = "file";
constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

ValueWay way_of(FieldKind kind, DateForm dates) {
  bool iso = dates == DateForm::ISO;
  switch (kind) {
    case FieldKind::OLD_SINGLE:
      return ValueWay::OLD_SINGLE;
    case FieldKind::INT16:
      return ValueWay::INT16;
    case FieldKind::INT32:
      return iso ? ValueWay::DATE_NUMBER_ISO : ValueWay::INT32;
    case FieldKind::DATE_TEXT:
      return iso ? ValueWay::DATE_TEXT_ISO : ValueWay::TEXT;
    case FieldKind::TEXT:
    case FieldKind::NOT_READ:
      break;
  }
  return ValueWay::TEXT;
}

std::string sql_string(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

// The file's own part of every record, in front of its number.
std::string file_start(OutputForm form, std::string_view file) {
  std::string name = utf8_name(file);
  std::string start;
  switch (form) {
    case OutputForm::CSV:
      append_csv_cell(start, name);
      return start + ",";
    case OutputForm::JSONL:
      start = "{\"file\":";
      append_json_string(start, name);
      return start + ",\"record\":";
    case OutputForm::SQL:
      return "(" + sql_string(name) + ",";
    case OutputForm::BLOCKS:
      break;
  }
  return "record ";
}

// A file's name in the blocks, which a terminal shows: its control bytes as \xNN, as
// the lines on standard error write them, so that none acts on the terminal.
std::string name_for_people(std::string_view file) {
  constexpr char HEX[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : utf8_name(file)) {
    auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code != 0x7F) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += HEX[code >> 4];
    shown += HEX[code & 0xF];
  }
  return shown;
}

std::string padded_name(std::string_view name, std::size_t width) {
  std::string line = "\n  " + std::string(name);
  line.append(width - name.size(), ' ');
  return line + "  ";
}

void set_form_parts(RecordWriter& writer, OutputForm form) {
  writer.forms = &byte_forms(TextEscape::NONE);
  switch (form) {
    case OutputForm::BLOCKS:
      writer.start = std::string("record ");
      writer.end = std::string("\n\n");
      return;
    case OutputForm::CSV:
      writer.end = std::string("\r\n");
      return;
    case OutputForm::JSONL:
      writer.start = std::string("{\"record\":");
      writer.end = std::string("}\n");
      writer.forms = &byte_forms(TextEscape::JSON);
      return;
    case OutputForm::SQL:
      writer.start = std::string("(");
      writer.end = std::string(")");
      writer.forms = &byte_forms(TextEscape::SQL);
      return;
  }
}

std::string field_before(OutputForm form, std::string_view name, std::size_t name_width) {
  switch (form) {
    case OutputForm::BLOCKS:
      return padded_name(name, name_width);
    case OutputForm::JSONL: {
      std::string before = ",";
      append_json_string(before, name);
      return before + ":";
    }
    case OutputForm::CSV:
    case OutputForm::SQL:
      break;
  }
  return ",";
}

// A CSV cell that holds a comma or a quote goes in quotes, its quotes doubled: rare, so
// the cell is written plain first and redone here.
char* quote_csv_cell(char* start, char* end) {
  std::string cell(start, end);
  char* out = start;
  *out++ = '"';
  for (char c : cell) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  *out++ = '"';
  return out;
}

// What each form puts around a text or a date, and writes for a date that is none; made
// constants of the form, so that a record's loop has no test of them.
template <OutputForm FORM>
constexpr char TEXT_QUOTE = FORM == OutputForm::JSONL ? '"'
                            : FORM == OutputForm::SQL ? '\''
                                                      : 0;

template <OutputForm FORM>
constexpr std::string_view NO_DATE = FORM == OutputForm::JSONL ? "null"
                                     : FORM == OutputForm::SQL ? "NULL"
                                                               : "";

template <OutputForm FORM>
char* write_text(const ByteForms& forms, char* out, TextView bytes) {
  if constexpr (TEXT_QUOTE<FORM> != 0) *out++ = TEXT_QUOTE<FORM>;
  char* start = out;
  bool quoted = false;
  out = write_cp437_text(out, bytes, forms, quoted);
  if constexpr (FORM == OutputForm::CSV) {
    if (quoted) out = quote_csv_cell(start, out);
  }
  if constexpr (TEXT_QUOTE<FORM> != 0) *out++ = TEXT_QUOTE<FORM>;
  return out;
}

template <OutputForm FORM>
char* write_date(char* out, std::optional<CalendarDate> date, std::uint64_t& non_dates) {
  if (!date) {
    ++non_dates;
    NO_DATE<FORM>.copy(out, NO_DATE<FORM>.size());
    return out + NO_DATE<FORM>.size();
  }
  if constexpr (TEXT_QUOTE<FORM> != 0) *out++ = TEXT_QUOTE<FORM>;
  out = write_iso_date(out, *date);
  if constexpr (TEXT_QUOTE<FORM> != 0) *out++ = TEXT_QUOTE<FORM>;
  return out;
}

template <OutputForm FORM>
char* write_value(const ByteForms& forms, ValueWay way, char* out, TextView bytes,
                  std::uint64_t& non_dates) {
  switch (way) {
    case ValueWay::OLD_SINGLE:
      return write_old_single_decimal(out, bytes);
    case ValueWay::INT16:
      return write_int16_decimal(out, bytes);
    case ValueWay::INT32:
      return write_int32_decimal(out, bytes);
    case ValueWay::DATE_NUMBER_ISO:
      return write_date<FORM>(out, date_of_number(decode_int32(bytes)), non_dates);
    case ValueWay::DATE_TEXT_ISO:
      return write_date<FORM>(out, date_of_text(bytes), non_dates);
    case ValueWay::TEXT:
      break;
  }
  return write_text<FORM>(forms, out, bytes);
}

// A constant part: a move of a fixed size when it is short, as nearly all are.
char* write_constant(char* out, const ConstantPart& part) {
  if (part.size() <= SHORT_CONSTANT) {
    std::memcpy(out, part.block.data(), SHORT_CONSTANT);
  } else {
    std::memcpy(out, part.text.data(), part.size());
  }
  return out + part.size();
}

template <OutputForm FORM>
char* write_fields(const RecordWriter& writer, char* out, TextView record,
                   std::uint64_t& non_dates) {
  const ByteForms& forms = *writer.forms;
  for (const FieldStep& step : writer.steps) {
    char* value = write_constant(out, step.before);
    TextView bytes(record.data() + step.offset, step.width);
    char* end = write_value<FORM>(forms, step.way, value, bytes, non_dates);
    out = end != value ? end : out + step.empty_kept;
  }
  return out;
}

// The length of the valid UTF-8 sequence at the start of `text`, 0 when there is none.
std::size_t utf8_sequence(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  return length;
}

}  // namespace

std::string utf8_name(std::string_view name) {
  std::string text;
  while (!name.empty()) {
    std::size_t length = utf8_sequence(name);
    text += length == 0 ? REPLACEMENT_CHARACTER : name.substr(0, length);
    name.remove_prefix(std::max<std::size_t>(length, 1));
  }
  return text;
}

RecordWriter make_record_writer(const RecordLayout& layout, const ShowOptions& options,
                                std::string_view file) {
  RecordWriter writer;
  writer.form = options.form;
  set_form_parts(writer, options.form);
  std::size_t name_width = FILE_COLUMN.size();
  for (const FieldPlace& field : layout.fields)
    name_width = std::max(name_width, field.name.size());
  if (options.with_file) {
    if (options.form == OutputForm::BLOCKS) {
      writer.after_number = padded_name(FILE_COLUMN, name_width) + name_for_people(file);
    } else {
      writer.start = file_start(options.form, file);
    }
  }
  // Each constant part may move SHORT_CONSTANT bytes whatever its length.
  writer.most_bytes = 3 * SHORT_CONSTANT + writer.start.size() + NUMBER_ROOM +
                      writer.after_number.size() + writer.end.size();
  for (const FieldPlace& field : layout.fields) {
    FieldStep step{static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.width),
                   way_of(field.kind, options.dates),
                   field_before(options.form, field.name, name_width), 0};
    step.empty_kept =
        options.form == OutputForm::BLOCKS ? 3 + field.name.size() : step.before.size();
    // Each code takes at most 4 bytes (one more for a doubled quote), and the last one
    // moves 4 bytes whatever its length; quotes around; a number or a date.
    writer.most_bytes += SHORT_CONSTANT + step.before.size() + 4 * step.width + 8 + NUMBER_ROOM;
    writer.steps.push_back(std::move(step));
  }
  return writer;
}

char* write_record(const RecordWriter& writer, char* out, TextView record, std::uint64_t number,
                   std::uint64_t& non_dates) {
  out = write_constant(out, writer.start);
  out = std::to_chars(out, out + NUMBER_ROOM, number).ptr;
  out = write_constant(out, writer.after_number);
  switch (writer.form) {
    case OutputForm::BLOCKS:
      out = write_fields<OutputForm::BLOCKS>(writer, out, record, non_dates);
      break;
    case OutputForm::CSV:
      out = write_fields<OutputForm::CSV>(writer, out, record, non_dates);
      break;
    case OutputForm::JSONL:
      out = write_fields<OutputForm::JSONL>(writer, out, record, non_dates);
      break;
    case OutputForm::SQL:
      out = write_fields<OutputForm::SQL>(writer, out, record, non_dates);
      break;
  }
  return write_constant(out, writer.end);
}
