// The manual pages and the README's layout tables, made from the shared text, the
// converters' parts and their descriptions.
#include "tools/make_pages/manual_pages.h"

#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "converters/converter_list.h"
#include "frame/run_places.h"
#include "records/record_file.h"
#include "screen/line_input.h"
#include "screen/title_screen.h"
#include "terminal/key_decoder.h"
#include "values/number_text.h"
#include "values/plain_text.h"

namespace {

using Values = std::map<std::string, std::string, std::less<>>;

constexpr std::uint64_t POSITION_LIMIT = std::uint64_t{1} << 32;  // no record reaches it

std::string_view without_trailing_blanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// `text` for roff: a minus is \-, a backslash \e.
std::string roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '-') {
      out += "\\-";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  return out;
}

// The column after a prompt where the typing starts, and whether it follows the colon
// at once.
std::string typing_start(std::string_view prompt) {
  std::string column = std::to_string(PROMPT_COLUMN + static_cast<int>(prompt.size()));
  return prompt.ends_with(':') ? column + ",\ndirectly after the colon" : column;
}

// The sections of a part: each starts with a line `.\" @part NAME`.
std::map<std::string, std::string, std::less<>> part_sections(std::string_view part) {
  constexpr std::string_view START = ".\\\" @part ";
  std::map<std::string, std::string, std::less<>> sections;
  std::string* section = nullptr;
  while (!part.empty()) {
    std::size_t end = part.find('\n');
    std::string_view line = part.substr(0, end);
    part.remove_prefix(end == std::string_view::npos ? part.size() : end + 1);
    if (line.starts_with(START)) {
      section = &sections[std::string(line.substr(START.size()))];
    } else if (section != nullptr) {
      *section += std::string(line) + "\n";
    }
  }
  return sections;
}

const std::string& section_of(const std::map<std::string, std::string, std::less<>>& sections,
                              std::string_view name, std::string_view program) {
  auto found = sections.find(name);
  if (found == sections.end()) {
    throw PageError(std::string(program) + ": its part has no section \"" + std::string(name) +
                    "\"");
  }
  return found->second;
}

std::string_view kind_word(FieldKind kind) {
  switch (kind) {
    case FieldKind::OLD_SINGLE:
      return "number";
    case FieldKind::DATE_TEXT:
      return "date text";
    case FieldKind::TEXT:
      return "text";
    case FieldKind::NOT_READ:
      return "not read";
    case FieldKind::INT16:
      return "int16";
    case FieldKind::INT32:
      return "int32";
  }
  return "";
}

// One row of a layout table: its field (or "(none)" for the bytes after the last
// field), offset, width, kind and note.
struct LayoutRow {
  std::string field;
  int offset;
  int width;
  std::string kind;
  std::string note;
};

// The rows of `layout` with the notes of `notes` ("field|note" lines in layout order,
// and "(none)|note" for the bytes no field covers, when there are any).
std::vector<LayoutRow> layout_rows(const RecordLayout& layout, std::string_view notes,
                                   std::string_view program) {
  std::vector<std::pair<std::string, std::string>> given;
  while (!notes.empty()) {
    std::size_t end = notes.find('\n');
    std::string_view line = notes.substr(0, end);
    notes.remove_prefix(end == std::string_view::npos ? notes.size() : end + 1);
    if (line.empty()) continue;
    std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) {
      throw PageError(std::string(program) + ": the note \"" + std::string(line) +
                      "\" is no line field|note");
    }
    given.emplace_back(line.substr(0, bar), line.substr(bar + 1));
  }
  std::vector<LayoutRow> rows;
  int end = 0;
  for (const FieldPlace& field : layout.fields) {
    rows.push_back({std::string(field.name), field.offset, field.width,
                    std::string(kind_word(field.kind)), ""});
    end = field.offset + field.width;
  }
  if (end < layout.length) rows.push_back({"(none)", end, layout.length - end, "no field", ""});
  if (given.size() != rows.size()) {
    throw PageError(std::string(program) + ": " + std::to_string(given.size()) + " notes for " +
                    std::string(layout.name) + ", which has " + std::to_string(rows.size()) +
                    " rows");
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (given[i].first != rows[i].field) {
      throw PageError(std::string(program) + ": the note of " + given[i].first + " stands where " +
                      std::string(layout.name) + " has " + rows[i].field);
    }
    rows[i].note = given[i].second;
  }
  return rows;
}

std::string roff_rows(const std::vector<LayoutRow>& rows) {
  std::string out;
  for (const LayoutRow& row : rows) {
    out += row.field + "|" + std::to_string(row.offset) + "|" + std::to_string(row.width) + "|" +
           row.kind + "|" + row.note + "\n";
  }
  return out;
}

// A note of a roff table as Markdown: \- a minus (alone, a dash), \(en an en dash.
std::string markdown_note(std::string_view note) {
  if (note == "\\-") return "—";
  std::string out;
  for (std::size_t i = 0; i < note.size(); ++i) {
    if (note.substr(i, 2) == "\\-") {
      out += '-';
      ++i;
    } else if (note.substr(i, 4) == "\\(en") {
      out += "–";
      i += 3;
    } else {
      out += note[i];
    }
  }
  return out;
}

std::string markdown_rows(const std::vector<LayoutRow>& rows) {
  std::string out;
  for (const LayoutRow& row : rows) {
    std::string field = row.field == "(none)" ? row.field : "`" + row.field + "`";
    out += "| " + field + " | " + std::to_string(row.offset) + " | " + std::to_string(row.width) +
           " | " + row.kind + " | " + markdown_note(row.note) + " |\n";
  }
  return out;
}

// The other pages a converter's page points to: the other converters' and show_records'.
std::string see_also(const ConverterDescription& program) {
  std::vector<std::string> pages;
  for (const ConverterDescription* other : listed_converters()) {
    if (other != &program) pages.push_back(".BR " + std::string(other->name) + " (1)");
  }
  pages.push_back(".BR show_records (1)");
  std::string out;
  for (std::size_t i = 0; i < pages.size(); ++i)
    out += pages[i] + (i + 1 < pages.size() ? ",\n" : "\n");
  return out;
}

// A number with a comma between each three digits, as the lines on standard error write it.
std::string with_thousands(int number) {
  std::string digits = std::to_string(number);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// `bytes` in the largest binary unit that holds it whole: "1 MiB", "64 KiB".
std::string binary_size(std::size_t bytes) {
  constexpr std::size_t KIB = 1024;
  if (bytes % (KIB * KIB) == 0) return std::to_string(bytes / (KIB * KIB)) + " MiB";
  if (bytes % KIB == 0) return std::to_string(bytes / KIB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// The first record whose end would reach 4 GiB, which no run reads.
std::uint64_t limit_record(int record_length) {
  auto length = static_cast<std::uint64_t>(record_length);
  return (POSITION_LIMIT + length - 1) / length;
}

// The bytes of a record that belong to no field, as "bytes 120 to 124" ("byte 255"); empty
// when its fields cover it.
std::string uncovered_bytes(const RecordLayout& layout) {
  int end = 0;
  for (const FieldPlace& field : layout.fields) end = field.offset + field.width;
  if (end >= layout.length) return "";
  if (end + 1 == layout.length) return "byte " + std::to_string(end);
  std::string last = std::to_string(layout.length - 1);
  return "bytes " + std::to_string(end) + (end + 2 == layout.length ? " and " : " to ") + last;
}

// The row of the record label while record COUNTER_EXAMPLE is converted, from the
// label's column: the number, a blank before it and one after it, written over the
// label from the counter's column.
constexpr int COUNTER_EXAMPLE = 7;
std::string counter_shown(const ConverterDescription& program) {
  std::string row(program.record_label.text);
  NumberFormBuffer buffer;
  std::string number = std::string(write_number_form(COUNTER_EXAMPLE, buffer)) + " ";
  auto at =
      static_cast<std::size_t>(program.steps.record_column - program.steps.record_label.column);
  if (row.size() < at + number.size()) row.resize(at + number.size(), ' ');
  row.replace(at, number.size(), number);
  return std::string(without_trailing_blanks(row));
}

Values converter_values(const ConverterDescription& program) {
  std::string name = program.name;
  std::string old_file(program.old_file);
  std::string title(program.title);
  std::string_view name_prompt = without_trailing_blanks(program.name_question.prompt);
  std::string_view count_prompt = without_trailing_blanks(program.count_question.prompt);
  std::string_view length_label = without_trailing_blanks(program.length_label.text);
  const RunSteps& steps = program.steps;
  int length_column = steps.length_column != 0
                          ? steps.length_column
                          : steps.length_label.column + static_cast<int>(length_label.size());
  std::string example_typed = upper_case(program.records) + "S2024";
  std::string new_uncovered = uncovered_bytes(program.new_record);
  if (!new_uncovered.empty()) {
    new_uncovered[0] = static_cast<char>(new_uncovered[0] - 'a' + 'A');
    new_uncovered += " of every record belong to no field and are written as zero\nbytes.";
  }
  int title_first = title_column(program.title);
  return {
      {"name", name},
      {"NAME", upper_case(name)},
      {"records", std::string(program.records)},
      {"old_file", old_file},
      {"OLD_FILE", upper_case(old_file)},
      {"Old_file", upper_case(old_file.substr(0, 1)) + old_file.substr(1)},
      {"ext", std::string(program.extension)},
      {"old_length", std::to_string(program.old_record.length)},
      {"new_length", std::to_string(program.new_record.length)},
      {"two_records", std::to_string(2 * program.new_record.length)},
      {"bytes_of_250", with_thousands(250 * program.new_record.length)},
      // A batch of records of one byte holds as many records as a batch has bytes.
      {"batch_size", binary_size(records_in_a_batch(1))},
      {"batch_records",
       with_thousands(static_cast<int>(records_in_a_batch(program.new_record.length)))},
      {"title", title},
      {"title_first", std::to_string(title_first)},
      {"title_last", std::to_string(title_first + static_cast<int>(title.size()) - 1)},
      {"name_row", std::to_string(program.name_question.row)},
      {"name_prompt", std::string(name_prompt)},
      {"name_typing", typing_start(program.name_question.prompt)},
      {"count_row", std::to_string(program.count_question.row)},
      {"count_prompt", std::string(count_prompt)},
      {"count_typing", typing_start(program.count_question.prompt)},
      {"record_row", std::to_string(steps.record_label.row)},
      {"record_label", std::string(program.record_label.text)},
      {"record_column", std::to_string(steps.record_column)},
      {"counter_shown", counter_shown(program)},
      {"length_row", std::to_string(steps.length_label.row)},
      {"length_label", std::string(length_label)},
      {"length_label_column", std::to_string(steps.length_label.column)},
      {"length_column", std::to_string(length_column)},
      {"write_statement", std::to_string(run_statements(steps).write_record)},
      {"limit_record", std::to_string(limit_record(program.old_record.length))},
      {"example_typed", example_typed},
      {"example_kept", example_typed.substr(0, TARGET_NAME_KEPT) + std::string(program.extension)},
      {"name_kept", std::to_string(TARGET_NAME_KEPT)},
      {"prompt_column", std::to_string(PROMPT_COLUMN)},
      {"frame_top", std::to_string(FRAME_TOP_ROW)},
      {"frame_bottom", std::to_string(FRAME_BOTTOM_ROW)},
      {"frame_left", std::to_string(FRAME_LEFT_COLUMN)},
      {"frame_right", std::to_string(FRAME_RIGHT_COLUMN)},
      {"line_max", std::to_string(LINE_INPUT_MAX)},
      {"escape_wait", std::to_string(ESCAPE_WAIT_MS)},
      {"open_new_statement", std::to_string(OPEN_NEW_FILE_STATEMENT)},
      {"read_statement", std::to_string(READ_OLD_RECORD_STATEMENT)},
      {"new_uncovered", new_uncovered},
      {"see_also", see_also(program)},
  };
}

// One line (without its end) with its @key@s replaced from `values`.
std::string substituted_line(std::string_view line, const Values& values, std::string_view where) {
  std::string out;
  for (std::size_t at; (at = line.find('@')) != std::string_view::npos;) {
    std::size_t end = line.find('@', at + 1);
    if (end == std::string_view::npos) throw PageError(std::string(where) + ": a lone @");
    std::string_view key = line.substr(at + 1, end - at - 1);
    auto found = values.find(key);
    if (found == values.end()) {
      throw PageError(std::string(where) + ": unknown @" + std::string(key) + "@");
    }
    out += std::string(line.substr(0, at)) + found->second;
    line.remove_prefix(end + 1);
  }
  return out + std::string(line);
}

// `text` with its @key@s replaced from `values`. A line that is one @key@ alone takes its
// value's lines, none when it is empty. `where` names the text in an error.
std::string substituted(std::string_view text, const Values& values, std::string_view where) {
  std::string out;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string value = substituted_line(line, values, where);
    bool alone = line.size() > 2 && line.front() == '@' && line.find('@', 1) == line.size() - 1;
    if (alone && (value.empty() || value.back() == '\n')) {
      out += value;
    } else {
      out += value + "\n";
    }
  }
  return out;
}

// What an example's value must look like for a field of `kind`: a text in quotes, a
// number as a decimal.
bool is_text_kind(FieldKind kind) {
  return kind == FieldKind::TEXT || kind == FieldKind::DATE_TEXT || kind == FieldKind::NOT_READ;
}

// One line of an example's run: "old record 4: o06_number 40000".
ExampleField example_field(const ConverterDescription& program, std::string_view line,
                           const std::string& where) {
  static const std::regex FORM(R"((old|new) record ([0-9]+): ([a-z0-9_]+) (.*))");
  static const std::regex NUMBER(R"(-?[0-9]+(\.[0-9]+)?)");
  std::match_results<std::string_view::const_iterator> parts;
  if (!std::regex_match(line.begin(), line.end(), parts, FORM)) {
    throw PageError(where + ": \"" + std::string(line) +
                    "\" is no line \"old record N: FIELD VALUE\" or \"new record N: ...\"");
  }
  ExampleField out;
  out.in_new_file = parts[1] == "new";
  out.record = std::stoi(parts[2]);
  if (out.record < 1 || out.record > EXAMPLE_RECORDS) {
    throw PageError(where + ": record " + parts[2].str() + " is not one of records 1 to " +
                    std::to_string(EXAMPLE_RECORDS));
  }
  const RecordLayout& layout = out.in_new_file ? program.new_record : program.old_record;
  const FieldPlace* field = nullptr;
  for (const FieldPlace& place : layout.fields) {
    if (place.name == parts[3].str()) field = &place;
  }
  if (field == nullptr) {
    throw PageError(where + ": " + std::string(layout.name) + " has no field " + parts[3].str());
  }
  out.field = *field;
  std::string value = parts[4];
  if (is_text_kind(field->kind)) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
      throw PageError(where + ": " + parts[3].str() + " is a text: its value goes in quotes");
    }
    value = value.substr(1, value.size() - 2);
    if (static_cast<int>(value.size()) > field->width) {
      throw PageError(where + ": \"" + value + "\" is wider than " + parts[3].str());
    }
  } else if (!std::regex_match(value, NUMBER)) {
    throw PageError(where + ": " + parts[3].str() + " is a number: " + value + " is no decimal");
  }
  out.value = value;
  return out;
}

}  // namespace

std::string part_section(std::string_view part, std::string_view name) {
  const auto sections = part_sections(part);
  auto found = sections.find(name);
  return found == sections.end() ? "" : found->second;
}

std::vector<std::string> example_sections(std::string_view part) {
  std::vector<std::string> names;
  for (const auto& [name, text] : part_sections(part)) {
    if (name.ends_with("_example")) names.push_back(name);
  }
  return names;
}

std::vector<ExampleField> example_run(const ConverterDescription& program, std::string_view part,
                                      std::string_view example) {
  std::string name = std::string(example) + " run";
  const auto sections = part_sections(part);
  std::string_view lines = section_of(sections, name, program.name);
  std::string where = std::string(program.name) + " part " + name;
  std::vector<ExampleField> fields;
  while (!lines.empty()) {
    std::size_t end = lines.find('\n');
    std::string_view line = lines.substr(0, end);
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    if (!line.empty()) fields.push_back(example_field(program, line, where));
  }
  return fields;
}

std::string converter_page(const ConverterDescription& program, std::string_view shared,
                           std::string_view part) {
  const Values values = converter_values(program);
  const auto sections = part_sections(part);
  for (const std::string& example : example_sections(part)) example_run(program, part, example);
  std::string out;
  while (!shared.empty()) {
    std::size_t end = shared.find('\n');
    std::string_view line = shared.substr(0, end);
    shared.remove_prefix(end == std::string_view::npos ? shared.size() : end + 1);
    if (line.starts_with("@part? ") && line.ends_with('@')) {
      std::string_view name = line.substr(7, line.size() - 8);
      auto found = sections.find(name);
      if (found != sections.end()) {
        out += substituted(found->second, values,
                           std::string(program.name) + " part " + std::string(name));
      }
    } else if (line.starts_with("@part ") && line.ends_with('@')) {
      std::string_view name = line.substr(6, line.size() - 7);
      out += substituted(section_of(sections, name, program.name), values,
                         std::string(program.name) + " part " + std::string(name));
    } else if (line == "@fields old@" || line == "@fields new@") {
      bool old = line == "@fields old@";
      out += roff_rows(layout_rows(
          old ? program.old_record : program.new_record,
          section_of(sections, old ? "old fields" : "new fields", program.name), program.name));
    } else {
      out += substituted(line, values, SHARED_PAGE);
    }
  }
  return out;
}

std::string readme_layout_tables(const ConverterDescription& program, std::string_view part) {
  const auto sections = part_sections(part);
  std::string records(program.records);
  std::string out = "**Old " + records + " record** (`" + std::string(program.old_file) + "`, " +
                    std::to_string(program.old_record.length) + " bytes)\n\n";
  out += "| Field | Offset | Width | Content | Becomes |\n|---|---:|---:|---|---|\n";
  out += markdown_rows(layout_rows(program.old_record,
                                   section_of(sections, "old fields", program.name), program.name));
  out += "\n**New " + records + " record** (*NAME*`" + std::string(program.extension) + "`, " +
         std::to_string(program.new_record.length) + " bytes)\n\n";
  out += "| Field | Offset | Width | Type | Content |\n|---|---:|---:|---|---|\n";
  out += markdown_rows(layout_rows(program.new_record,
                                   section_of(sections, "new fields", program.name), program.name));
  return out;
}

namespace {

// The extensions of the new files as roff lines: ".B .PER\nor\n.B .MAR\n".
std::string extensions_or(const std::vector<std::string>& extensions) {
  std::string out;
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    bool before_or = i + 2 == extensions.size();
    bool last = i + 1 == extensions.size();
    out +=
        (last || before_or ? ".B " : ".BR ") + extensions[i] + (last || before_or ? "\n" : " ,\n");
    if (before_or) out += "or\n";
  }
  return out;
}

// The names show_records knows a layout by, as roff lines: each old file's name, then
// "a name ending in" each extension.
std::string names_known(const std::vector<std::string>& old_files,
                        const std::vector<std::string>& extensions) {
  std::string out;
  for (const std::string& name : old_files) out += ".BR " + name + " ,\n";
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    bool last = i + 1 == extensions.size();
    bool before_last = i + 2 == extensions.size();
    out += std::string(last && i > 0 ? "or " : "") + "a name ending in\n";
    out += last          ? ".BR " + extensions[i] + " .\n"
           : before_last ? ".B " + extensions[i] + "\n"
                         : ".BR " + extensions[i] + " ,\n";
  }
  return out;
}

}  // namespace

std::string show_records_page(std::string_view text) {
  std::vector<std::string> records;
  std::vector<std::string> pages;
  std::vector<std::string> no_field;
  std::vector<std::string> layout_names;
  std::vector<std::string> old_files;
  std::vector<std::string> extensions;
  std::string layout_entries;
  std::string field_entries;
  for (const ConverterDescription* program : listed_converters()) {
    std::string name(program->records);
    records.push_back(name);
    layout_names.push_back(name + "-old");
    layout_names.push_back(name + "-new");
    old_files.push_back(upper_case(program->old_file));
    extensions.push_back(std::string(program->extension));
    pages.push_back(".BR " + std::string(program->name) + " (1)");
    // The first entry sets the indent of them all.
    layout_entries += std::string(layout_entries.empty() ? ".TP 16" : ".TP") + "\n.B " +
                      roff(name + "-old") + "\nthe old " + name + " file\n.B " +
                      std::string(program->old_file) + "\n(" +
                      std::to_string(program->old_record.length) + "-byte records)\n";
    layout_entries += ".TP\n.B " + roff(name + "-new") + "\na new " + name + " file\n.IB NAME " +
                      std::string(program->extension) + "\n(" +
                      std::to_string(program->new_record.length) + "-byte records)\n";
    for (const RecordLayout* layout : {&program->old_record, &program->new_record}) {
      std::vector<std::string> fields;
      for (const FieldPlace& field : layout->fields) {
        fields.push_back(std::string(field.name) +
                         (field.kind == FieldKind::NOT_READ ? " (not read)" : ""));
      }
      bool old = layout == &program->old_record;
      field_entries += ".TP\n.B " + roff(name + (old ? "-old" : "-new")) + "\n";
      std::string list = wrapped(joined(fields, ", ") + ".");
      field_entries += list;
      std::string bytes = uncovered_bytes(*layout);
      if (!bytes.empty()) {
        no_field.push_back(bytes + " of " + (old ? "an old " : "a new ") + name + " record");
      }
    }
  }
  std::string page_list;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    page_list += pages[i] + (i + 2 == pages.size()  ? "\nand\n"
                             : i + 1 < pages.size() ? ",\n"
                                                    : "\n");
  }
  std::string see_also;
  for (std::size_t i = 0; i < pages.size(); ++i)
    see_also += pages[i] + (i + 1 < pages.size() ? ",\n" : "\n");
  std::string no_field_text = joined(no_field, ", ");
  const Values values = {
      {"records_or", joined(records, " or ")},
      {"converter_pages", page_list},
      {"layout_entries", layout_entries},
      {"field_entries", field_entries},
      {"no_field_bytes", no_field_text},
      {"layouts_or", roff(joined(layout_names, " or "))},
      {"extensions_or", extensions_or(extensions)},
      {"names_known", names_known(old_files, extensions)},
      {"see_also", see_also},
  };
  return substituted(text, values, SHOW_RECORDS_PAGE);
}
