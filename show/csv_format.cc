// The CSV form of RFC 4180: a header row of names, one row per record, CR LF line ends,
// and a cell in quotes only when it needs them.
#include <array>

#include "show/formats.h"

namespace {

constexpr std::string_view CSV_LINE_END = "\r\n";
// The bytes that make a cell need quotes: a comma, a quote and the line ends. A table,
// since every byte of every text cell is looked at.
constexpr std::array<bool, 256> QUOTED_BYTES = [] {
  std::array<bool, 256> quoted{};
  for (unsigned char c : std::string_view(",\"\r\n")) quoted[c] = true;
  return quoted;
}();

bool needs_quotes(std::string_view cell) {
  for (char c : cell) {
    if (QUOTED_BYTES[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

}  // namespace

void append_csv_cell(std::string& out, std::string_view cell) {
  if (!needs_quotes(cell)) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_csv_header(std::string& out, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ',';
    append_csv_cell(out, names[i]);
  }
  out += CSV_LINE_END;
}

void append_csv_row(std::string& out, std::span<const FieldValue> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    // Numbers never need quotes.
    if (values[i].is_number) {
      out += values[i].text;
    } else {
      append_csv_cell(out, values[i].text);
    }
  }
  out += CSV_LINE_END;
}
