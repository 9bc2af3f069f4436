// One record in the chosen form, written straight into the output: everything that is
// the same for every record of a file (the names, the separators, the file's own cell)
// is made once, and each record is its number and a step per field.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "show/show_options.h"
#include "show/shown_layout.h"
#include "values/value_text.h"

// The constant parts up to this length are moved as this many bytes, which the output
// has room for.
constexpr std::size_t SHORT_CONSTANT = 32;

// A constant part of every record: its text, and for a short one the same bytes in a
// block of SHORT_CONSTANT (zeros after them), which is moved whole.
struct ConstantPart {
  std::string text;
  std::array<char, SHORT_CONSTANT> block{};

  ConstantPart(std::string text_of_part = {}) : text(std::move(text_of_part)) {  // NOLINT
    text.copy(block.data(), std::min(text.size(), block.size()));
  }
  std::size_t size() const { return text.size(); }
};

// How a field's value is written.
enum class ValueWay { OLD_SINGLE, INT16, INT32, TEXT, DATE_NUMBER_ISO, DATE_TEXT_ISO };

struct FieldStep {
  std::size_t offset;
  std::size_t width;
  ValueWay way;
  ConstantPart before;     // the constant text in front of the value
  std::size_t empty_kept;  // how much of `before` stays when the value is empty
};

struct RecordWriter {
  OutputForm form;
  ConstantPart start;         // in front of the record number
  ConstantPart after_number;  // after it: the blocks' file line
  std::vector<FieldStep> steps;
  ConstantPart end;
  const ByteForms* forms;
  std::size_t most_bytes = 0;  // the most that one record takes, with room to spare
};

// The writer of a layout's records in the form the options ask for; `file` is the
// file's name as given when the records carry it, else empty.
RecordWriter make_record_writer(const RecordLayout& layout, const ShowOptions& options,
                                std::string_view file);

// Writes one whole record at `out` (room for most_bytes) and returns its end; counts the
// date fields that are no calendar date in `non_dates`.
char* write_record(const RecordWriter& writer, char* out, TextView record, std::uint64_t number,
                   std::uint64_t& non_dates);

// A file's name as the forms carry it: valid UTF-8 as it is, any other byte as U+FFFD.
std::string utf8_name(std::string_view name);
