// The JSON lines form: one object per line, the fields in layout order. Texts are UTF-8
// already; a string escapes its quotes, backslashes and control characters.
#include "show/formats.h"

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (code < 0x20 || code == 0x7F) {
      out += "\\u00";
      out += HEX_DIGITS[code >> 4];
      out += HEX_DIGITS[code & 0xF];
    } else {
      out += c;
    }
  }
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
      out += values[i].text;
    } else {
      append_json_string(out, values[i].text);
    }
  }
  out += "}\n";
}
