// The three forms show_records writes: blocks for people, CSV and JSON lines for tools.
// Each appends to a buffer; writing the buffer out is the caller's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// One value as decoded from its field: digits for a number, UTF-8 for a text. A number
// without digits is no value: null in JSON, an empty cell or line elsewhere.
struct FieldValue {
  bool is_number = false;
  std::string text;
};

// Blocks: a heading "record N", then one line per field, the names in a column
// `name_width` wide, a blank line after each block. An empty value leaves no blanks.
void append_block_heading(std::string& out, std::uint64_t record_number);
void append_block_fields(std::string& out, std::span<const std::string_view> names,
                         std::span<const FieldValue> values, std::size_t name_width);
void append_block_end(std::string& out);

// RFC 4180: cells separated by commas, a cell quoted when it holds a comma, a quote, a
// carriage return or a line feed (its quotes doubled), each row ended by CR LF.
void append_csv_header(std::string& out, std::span<const std::string_view> names);
void append_csv_row(std::string& out, std::span<const FieldValue> values);
void append_csv_cell(std::string& out, std::string_view cell);

// One JSON object on one line: numbers as JSON numbers, texts as strings.
void append_json_object(std::string& out, std::span<const std::string_view> names,
                        std::span<const FieldValue> values);
void append_json_string(std::string& out, std::string_view text);
