// The run: open the file, skip to the first record asked for, decode and write each
// record, then say on standard error what kept the output from being whole.
#include "show/show_run.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "errors/failures.h"
#include "frame/command_line.h"
#include "show/formats.h"
#include "show/output_stream.h"
#include "show/record_source.h"
#include "show/shown_layout.h"
#include "terminal/standard_error.h"

namespace {

constexpr std::string_view RECORD_COLUMN = "record";

std::string decimal(std::uint64_t number) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return std::string(digits, end);
}

// "1 byte", "4 bytes".
std::string how_many(std::uint64_t number, std::string_view thing) {
  return decimal(number) + " " + std::string(thing) + (number == 1 ? "" : "s");
}

// The rows and objects carry the record number first, then the fields in layout order.
struct RecordForm {
  OutputForm form;
  std::vector<std::string_view> names;  // "record", then the field names
  std::vector<FieldValue> values;       // the same order
  std::size_t name_width = 0;           // the widest field name, for the blocks
};

RecordForm make_record_form(OutputForm form, const RecordLayout& layout) {
  RecordForm shape{form, {RECORD_COLUMN}, {}, 0};
  for (const FieldPlace& field : layout.fields) {
    shape.names.push_back(field.name);
    shape.name_width = std::max(shape.name_width, field.name.size());
  }
  shape.values.resize(shape.names.size());
  shape.values[0].is_number = true;
  return shape;
}

void append_record(std::string& out, RecordForm& shape, std::uint64_t number) {
  std::span<const std::string_view> names = shape.names;
  std::span<const FieldValue> values = shape.values;
  switch (shape.form) {
    case OutputForm::BLOCKS:
      append_block_heading(out, number);
      append_block_fields(out, names.subspan(1), values.subspan(1), shape.name_width);
      append_block_end(out);
      break;
    case OutputForm::CSV:
      append_csv_row(out, values);
      break;
    case OutputForm::JSONL:
      append_json_object(out, names, values);
      break;
  }
}

// The summary in the same form as the records: a block of lines, a CSV header and row,
// or one JSON object.
void append_summary(std::string& out, OutputForm form, const ShownLayout& layout,
                    std::size_t record_length, const RecordSource& source) {
  constexpr std::string_view NAMES[] = {"layout", "record_length", "records", "partial_bytes"};
  const FieldValue values[] = {{false, layout.name},
                               {true, decimal(record_length)},
                               {true, decimal(source.records)},
                               {true, decimal(source.partial_bytes)}};
  switch (form) {
    case OutputForm::BLOCKS:
      append_block_fields(out, NAMES, values, std::string_view("partial_bytes").size());
      break;
    case OutputForm::CSV:
      append_csv_header(out, NAMES);
      append_csv_row(out, values);
      break;
    case OutputForm::JSONL:
      append_json_object(out, NAMES, values);
      break;
  }
}

void show_records(const ShowOptions& options, const RecordLayout& layout, RecordSource& source,
                  OutputStream& out) {
  RecordForm shape = make_record_form(options.form, layout);
  if (options.form == OutputForm::CSV) append_csv_header(out.buffer, shape.names);
  skip_records(source, options.from - 1);
  std::uint64_t shown = 0;
  while (!options.count || shown < *options.count) {
    std::optional<TextView> record = next_record(source);
    if (!record) break;
    shape.values[0].text = decimal(source.records);
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      decode_field(layout.fields[i], *record, shape.values[i + 1]);
    }
    append_record(out.buffer, shape, source.records);
    ++shown;
    if (!flush_when_full(out)) return;
  }
}

// What kept the output from being whole, on standard error; false when the run failed.
bool report_source(const ShowOptions& options, const RecordSource& source) {
  if (source.error != 0) {
    say(options.file + ": " + std::strerror(source.error));
    return false;
  }
  if (options.summary) return true;
  if (source.partial_bytes != 0) {
    say(options.file + " ends in " + how_many(source.partial_bytes, "byte") +
        " of a partial record (records are " + how_many(source.record_length, "byte") +
        "); left out");
  }
  if (options.from > 1 && source.at_end && source.records < options.from && options.count != 0u) {
    say(options.file + " has " + how_many(source.records, "record") + "; none from record " +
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

}  // namespace

int run_show_records(const ShowOptions& options) {
  const RecordLayout& layout = *options.layout->record;
  auto record_length = static_cast<std::size_t>(layout.length);
  RecordSource source = open_record_source(options.file, record_length);
  if (source.handle < 0) {
    say(options.file + ": " + std::strerror(source.error));
    return EXIT_STATUS_FAILED;
  }
  OutputStream out = open_output(stdout);
  if (options.summary) {
    count_records(source);
    if (source.error == 0) {
      append_summary(out.buffer, options.form, *options.layout, record_length, source);
    }
  } else {
    show_records(options, layout, source, out);
  }
  flush_output(out);
  close_record_source(source);
  bool output_whole = report_output(out);
  // After a failed write the file was not read to its end: nothing more to say of it.
  bool source_whole = out.error != 0 || report_source(options, source);
  return output_whole && source_whole ? EXIT_STATUS_NORMAL : EXIT_STATUS_FAILED;
}
