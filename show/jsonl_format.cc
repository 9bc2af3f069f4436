// The JSON lines form: one object per line, the fields in layout order. Texts are UTF-8
// already; a string escapes its quotes, backslashes and control characters.
#include <array>

#include "show/formats.h"

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

// The bytes a JSON string cannot hold as they are: quotes, backslashes and controls.
constexpr std::array<bool, 256> ESCAPED_BYTES = [] {
  std::array<bool, 256> escaped{};
  for (int c = 0; c < 0x20; ++c) escaped[static_cast<std::size_t>(c)] = true;
  escaped['"'] = escaped['\\'] = escaped[0x7F] = true;
  return escaped;
}();

void append_escape(std::string& out, char c) {
  auto code = static_cast<unsigned char>(c);
  if (c == '"' || c == '\\') {
    out += '\\';
    out += c;
    return;
  }
  out += "\\u00";
  out += HEX_DIGITS[code >> 4];
  out += HEX_DIGITS[code & 0xF];
}

}  // namespace

// The text goes out in runs between the bytes that need an escape.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!ESCAPED_BYTES[static_cast<unsigned char>(text[i])]) continue;
    out.append(text, run, i - run);
    append_escape(out, text[i]);
    run = i + 1;
  }
  out.append(text, run);
  out += '"';
}

void append_json_object(std::string& out, std::span<const std::string_view> names,
                        std::span<const FieldValue> values) {
  out += '{';
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ',';
    append_json_string(out, names[i]);
    out += ':';
    if (values[i].is_number) {
      out += values[i].text.empty() ? "null" : values[i].text;
    } else {
      append_json_string(out, values[i].text);
    }
  }
  out += "}\n";
}
