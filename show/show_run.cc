// The run: tell every file's layout before anything is written, then for each file open
// it, skip to the first record asked for, write each record, and say on standard error
// what kept the output from being whole.
#include "show/show_run.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "errors/failures.h"
#include "platform/file_io.h"
#include "platform/name_matching.h"
#include "show/formats.h"
#include "show/iso_dates.h"
#include "show/output_stream.h"
#include "show/record_batches.h"
#include "show/record_source.h"
#include "show/record_writer.h"
#include "show/shown_layout.h"
#include "show/sql_form.h"
#include "terminal/standard_error.h"
#include "values/value_encodings.h"

namespace {

constexpr std::string_view RECORD_COLUMN = "record";
constexpr std::string_view FILE_COLUMN = "file";

std::string decimal(std::uint64_t number) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return std::string(digits, end);
}

// "1 byte", "4 bytes".
std::string how_many(std::uint64_t number, std::string_view thing) {
  return decimal(number) + " " + std::string(thing) + (number == 1 ? "" : "s");
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// How a file is named in the lines on standard error.
std::string shown_name(const std::string& file) {
  return file == STANDARD_INPUT_PATH ? "standard input" : file;
}

// The names of a record's columns: "file" when the records carry it, "record", then the
// fields in layout order.
std::vector<std::string_view> column_names(const RecordLayout& layout, bool with_file) {
  std::vector<std::string_view> names;
  if (with_file) names.push_back(FILE_COLUMN);
  names.push_back(RECORD_COLUMN);
  for (const FieldPlace& field : layout.fields) names.push_back(field.name);
  return names;
}

// One file of the run: its name as given and its layout (none while it is not known).
struct ShownFile {
  std::string name;
  const ShownLayout* layout;
};

struct Refusal {
  bool refused = false;
  std::string line;
};

Refusal layouts_of_files(const ShowOptions& options, std::vector<ShownFile>& files) {
  std::optional<std::size_t> first;  // the first file whose layout is known
  for (const std::string& name : options.files) {
    const ShownLayout* layout = options.layout ? options.layout : layout_of_file_name(name);
    // A name that does not say its layout is refused before anything is written, unless
    // there is no such file to read (or it is a directory): that is said at its turn.
    if (layout == nullptr && names_non_directory(match_name_case(name))) {
      return {true, "cannot tell the layout of " + quoted(name) + " from its name; give --layout " +
                        layout_choices()};
    }
    files.push_back({name, layout});
    if (layout == nullptr) continue;
    if (!first) {
      first = files.size() - 1;
      continue;
    }
    const ShownFile& one = files[*first];
    if (one.layout == layout) continue;
    std::string both = quoted(one.name) + " is " + one.layout->name + " and " + quoted(name) +
                       " is " + layout->name;
    if (options.form == OutputForm::CSV && !options.summary) {
      return {true, "CSV holds one layout, but " + both + "; show them apart or as jsonl or sql"};
    }
    if (!options.table.empty()) return {true, "--table names one table, but " + both};
  }
  return {};
}

// A line on standard error after what is shown so far: with both streams in one place
// (2>&1), what is said of a file follows its records and comes before the next file's.
void say_in_order(OutputStream& out, const std::string& line) {
  flush_output(out);
  say(line);
}

// What kept a file's output from being whole, on standard error; false when it failed.
bool report_source(const ShowOptions& options, const std::string& file, const RecordSource& source,
                   OutputStream& out) {
  std::string name = shown_name(file);
  if (source.error != 0) {
    say_in_order(out, name + ": " + std::strerror(source.error));
    return false;
  }
  if (options.summary) return true;
  if (source.partial_bytes != 0) {
    say_in_order(out, name + " ends in " + how_many(source.partial_bytes, "byte") +
                          " of a partial record (records are " +
                          how_many(source.record_length, "byte") + "); left out");
  }
  if (options.from > 1 && source.at_end && source.records < options.from && options.count != 0u) {
    say_in_order(out, name + " has " + how_many(source.records, "record") + "; none from record " +
                          decimal(options.from) + " on");
  }
  return true;
}

// A reader that went away (a pipe closed by head) ends the run quietly, still a failure.
bool report_output(const OutputStream& out) {
  if (out.error == 0) return true;
  if (out.error != EPIPE) say(std::string("cannot write the output: ") + std::strerror(out.error));
  return false;
}

// ---------------------------------------------------------------- the records

struct RecordRun {
  const ShowOptions& options;
  OutputStream& out;
  bool begun = false;  // the CSV header or the SQL transaction's start is written
  SqlTables tables;
};

void begin_records(RecordRun& run, const ShownLayout& layout) {
  if (run.begun) return;
  run.begun = true;
  if (run.options.form == OutputForm::CSV) {
    std::string header;
    append_csv_header(header, column_names(*layout.record, run.options.with_file));
    append_output(run.out, header);
  } else if (run.options.form == OutputForm::SQL) {
    append_output(run.out, sql_begin());
  }
}

void end_records(RecordRun& run) {
  if (run.begun && run.options.form == OutputForm::SQL) append_output(run.out, sql_end());
}

void show_file_records(RecordRun& run, const ShownFile& file, RecordSource& source) {
  const ShowOptions& options = run.options;
  const RecordLayout& layout = *file.layout->record;
  RecordWriter writer = make_record_writer(layout, options, file.name);
  std::optional<SqlInsert> insert;
  if (options.form == OutputForm::SQL) {
    std::string table = sql_table_name(options.table, file.layout->name);
    append_output(run.out, sql_create_table(run.tables, table, layout, options));
    insert = sql_insert(table, column_names(layout, options.with_file));
  }
  skip_records(source, options.from - 1);
  show_records_in_batches(writer, insert ? &*insert : nullptr, source, options.count, run.out);
}

// ---------------------------------------------------------------- the summary

struct SummaryLine {
  const ShownLayout* layout = nullptr;  // none for a total of mixed layouts
  bool layout_known = true;
  std::uint64_t records = 0;
  std::uint64_t partial_bytes = 0;
  std::uint64_t non_dates = 0;
};

std::uint64_t non_dates_of(const RecordLayout& layout, TextView record) {
  std::uint64_t count = 0;
  for (const FieldPlace& field : layout.fields) {
    TextView bytes = record.substr(static_cast<std::size_t>(field.offset),
                                   static_cast<std::size_t>(field.width));
    if (field.kind == FieldKind::INT32 && !date_of_number(decode_int32(bytes))) ++count;
    if (field.kind == FieldKind::DATE_TEXT && !date_of_text(bytes)) ++count;
  }
  return count;
}

// Counts a file's records, from its size where it can; its dates need every record read.
SummaryLine summarise(const ShowOptions& options, const ShownLayout& layout, RecordSource& source) {
  SummaryLine line{&layout};
  if (options.dates == DateForm::ISO) {
    while (std::optional<TextView> record = next_record(source)) {
      line.non_dates += non_dates_of(*layout.record, *record);
    }
  } else {
    count_records(source);
  }
  line.records = source.records;
  line.partial_bytes = source.partial_bytes;
  return line;
}

// The summary in the same form as the records: a block of lines, a CSV header and row,
// or one JSON object; with the file's name first when the run names files.
void append_summary(std::string& out, const ShowOptions& options, const std::string* file,
                    const SummaryLine& line, bool header) {
  std::vector<std::string_view> names;
  std::vector<FieldValue> values;
  if (options.with_file) {
    names.push_back(FILE_COLUMN);
    values.push_back({file == nullptr, file ? utf8_name(*file) : ""});
  }
  bool known = line.layout_known && line.layout != nullptr;
  names.insert(names.end(), {"layout", "record_length", "records", "partial_bytes"});
  values.push_back({!known, known ? line.layout->name : ""});
  values.push_back(
      {true, known ? decimal(static_cast<std::uint64_t>(line.layout->record->length)) : ""});
  values.push_back({true, decimal(line.records)});
  values.push_back({true, decimal(line.partial_bytes)});
  if (options.dates == DateForm::ISO) {
    names.push_back("non_dates");
    values.push_back({true, decimal(line.non_dates)});
  }
  switch (options.form) {
    case OutputForm::BLOCKS:
      if (!header) out += '\n';
      append_block_fields(out, names, values, std::string_view("partial_bytes").size());
      break;
    case OutputForm::CSV:
      if (header) append_csv_header(out, names);
      append_csv_row(out, values);
      break;
    case OutputForm::JSONL:
    case OutputForm::SQL:
      append_json_object(out, names, values);
      break;
  }
}

// ---------------------------------------------------------------- the run

int show_files(const ShowOptions& options, const std::vector<ShownFile>& files) {
  OutputStream out = open_output(stdout);
  RecordRun run{options, out, false, {}};
  SummaryLine total;
  bool all_read = true;
  bool first_line = true;
  for (const ShownFile& file : files) {
    if (file.layout == nullptr) {
      // No layout, and the name was not there to be read when the run began.
      RecordSource missing = open_record_source(file.name, 1);
      close_record_source(missing);
      int error = missing.error != 0 ? missing.error : ENOENT;
      say_in_order(out, shown_name(file.name) + ": " + std::strerror(error));
      all_read = false;
      continue;
    }
    auto record_length = static_cast<std::size_t>(file.layout->record->length);
    RecordSource source = open_record_source(file.name, record_length);
    if (source.handle < 0) {
      all_read = report_source(options, file.name, source, out) && all_read;
      continue;
    }
    if (options.summary) {
      SummaryLine line = summarise(options, *file.layout, source);
      if (source.error == 0) {
        std::string text;
        append_summary(text, options, &file.name, line, first_line);
        append_output(out, text);
        first_line = false;
        if (total.layout == nullptr) total.layout = line.layout;
        total.layout_known = total.layout_known && total.layout == line.layout;
        total.records += line.records;
        total.partial_bytes += line.partial_bytes;
        total.non_dates += line.non_dates;
      }
    } else {
      begin_records(run, *file.layout);
      show_file_records(run, file, source);
    }
    close_record_source(source);
    // After a failed write the file was not read to its end: nothing more to say of it.
    if (out.error != 0) break;
    all_read = report_source(options, file.name, source, out) && all_read;
  }
  if (options.summary && options.with_file && out.error == 0) {
    std::string text;
    append_summary(text, options, nullptr, total, first_line);
    append_output(out, text);
  }
  end_records(run);
  flush_output(out);
  bool output_whole = report_output(out);
  return output_whole && all_read ? EXIT_STATUS_NORMAL : EXIT_STATUS_FAILED;
}

}  // namespace

int run_show_records(const ShowOptions& options) {
  std::vector<ShownFile> files;
  Refusal refusal = layouts_of_files(options, files);
  if (refusal.refused) {
    say(refusal.line);
    return EXIT_STATUS_USAGE;
  }
  return show_files(options, files);
}
