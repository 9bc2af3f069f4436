// The block form: a record number, then a "name  value" line per field, short enough for
// an 80-column terminal (the longest name and the widest text fit in 64 columns).
#include <charconv>

#include "show/formats.h"

void append_block_heading(std::string& out, std::uint64_t record_number) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, record_number).ptr;
  out += "record ";
  out.append(digits, end);
  out += '\n';
}

void append_block_fields(std::string& out, std::span<const std::string_view> names,
                         std::span<const FieldValue> values, std::size_t name_width) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    out += "  ";
    out += names[i];
    if (!values[i].text.empty()) {
      out.append(name_width > names[i].size() ? name_width - names[i].size() : 0, ' ');
      out += "  ";
      out += values[i].text;
    }
    out += '\n';
  }
}

void append_block_end(std::string& out) { out += '\n'; }
