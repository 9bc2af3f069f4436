// Field values as text: the numbers through std::to_chars, the texts through a table of
// UTF-8 forms made once from the screen's glyph table.
#include "show/value_text.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "terminal/cp437_glyphs.h"
#include "records/values.h"

namespace {

// Room for the longest shortest form of a single (-1.1754944e-38) and of any int32.
constexpr std::size_t NUMBER_ROOM = 24;

template <typename Number>
void append_number(std::string& out, Number value) {
  char digits[NUMBER_ROOM];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The UTF-8 form of every code as the screen shows it, at most 3 bytes each.
struct Utf8Form {
  char bytes[4];
  std::uint8_t length;
};

std::array<Utf8Form, 256> make_utf8_forms() {
  std::array<Utf8Form, 256> forms{};
  for (int code = 0; code < 256; ++code) {
    std::string form;
    append_utf8(form, cp437_glyph(static_cast<std::uint8_t>(code)));
    Utf8Form& entry = forms[static_cast<std::size_t>(code)];
    form.copy(entry.bytes, sizeof entry.bytes);
    entry.length = static_cast<std::uint8_t>(form.size());
  }
  return forms;
}

const std::array<Utf8Form, 256>& utf8_forms() {
  static const std::array<Utf8Form, 256> forms = make_utf8_forms();
  return forms;
}

}  // namespace

void append_mbf_decimal(std::string& out, TextView bytes) {
  append_number(out, decode_mbf_single(bytes));
}

void append_int16_decimal(std::string& out, TextView bytes) {
  append_number(out, decode_int16(bytes));
}

void append_int32_decimal(std::string& out, TextView bytes) {
  append_number(out, decode_int32(bytes));
}

void append_cp437_text(std::string& out, TextView bytes) {
  const std::array<Utf8Form, 256>& forms = utf8_forms();
  std::size_t start = out.size();
  // Where the text ends once trailing blanks are gone: after the last byte that shows as
  // something other than a blank.
  std::size_t kept = start;
  for (char c : bytes) {
    auto code = static_cast<std::uint8_t>(c);
    if (code == 0) continue;
    const Utf8Form& form = forms[code];
    out.append(form.bytes, form.length);
    if (form.length != 1 || form.bytes[0] != ' ') kept = out.size();
  }
  out.resize(kept);
}
