// The four layouts as show_records reads them: every field's name, place, width and the
// way its value is decoded, taken from the programs' own layout tables.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "records/text.h"
#include "show/formats.h"
#include "show/show_options.h"

enum class ValueKind {
  MBF_NUMBER,  // an old number: an MBF single in the first 4 bytes
  INT16,       // a new 2-byte integer
  INT32,       // a new 4-byte integer (the date numbers among them)
  TEXT,        // a text, a date text or a field the programs never read
};

struct ShownField {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
  ValueKind kind;
};

struct LayoutDescription {
  std::size_t record_length;
  std::vector<ShownField> fields;  // in layout order
};

LayoutDescription describe_layout(ShownLayout layout);

// The value of `field` in `record` (a whole record of its layout), into `value`.
void decode_field(const ShownField& field, TextView record, FieldValue& value);
