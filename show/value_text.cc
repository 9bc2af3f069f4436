// Field values as text: the numbers through std::to_chars, the texts through a table of
// UTF-8 forms made once from the code page 437 table.
#include "show/value_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "values/cp437_glyphs.h"
#include "values/value_encodings.h"

namespace {

// Room for any 32-bit integer: -2147483648.
constexpr std::size_t INTEGER_ROOM = 16;

// Old numbers are written without an exponent from 10^-6 to below 10^21 (the range in
// which JavaScript and most JSON tools write numbers so), so a record number of 1000000
// shows as such and not as 1e+06; outside it the exponent keeps them short.
constexpr float SMALLEST_PLAIN = 1e-6f;
constexpr float LARGEST_PLAIN = 1e21f;
// Room for the longest of them: a sign, 21 digits, or "0.00000" and 9 digits.
constexpr std::size_t PLAIN_ROOM = 32;
// Below 2^24 every whole number is a single; their integers are their shortest forms.
constexpr float WHOLE_LIMIT = 16777216.0f;

void append_integer(std::string& out, std::int32_t value) {
  char digits[INTEGER_ROOM];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The UTF-8 form of every code as the screen shows it: code page 437 has no character
// beyond the first 65536, so 3 bytes each at most.
constexpr std::size_t MAX_UTF8_FORM = 3;

struct Utf8Form {
  char bytes[MAX_UTF8_FORM];
  std::uint8_t length;
  bool blank;  // a blank (code 32 only) or nothing (code 0): a trailing one is removed
};

std::array<Utf8Form, 256> make_utf8_forms() {
  std::array<Utf8Form, 256> forms{};
  for (int code = 0; code < 256; ++code) {
    std::string form;
    if (code != 0) append_utf8(form, cp437_character(static_cast<std::uint8_t>(code)));
    Utf8Form& entry = forms[static_cast<std::size_t>(code)];
    form.copy(entry.bytes, sizeof entry.bytes);
    entry.length = static_cast<std::uint8_t>(form.size());
    entry.blank = code == 0 || code == ' ';
  }
  return forms;
}

const std::array<Utf8Form, 256>& utf8_forms() {
  static const std::array<Utf8Form, 256> forms = make_utf8_forms();
  return forms;
}

}  // namespace

void append_old_single_decimal(std::string& out, TextView bytes) {
  float value = decode_old_single(bytes);
  // Most old numbers are whole (record and household numbers): written as the integer
  // they are, which is what the fixed form gives them, at a third of its cost.
  if (std::fabs(value) < WHOLE_LIMIT && value == std::trunc(value)) {
    append_integer(out, static_cast<std::int32_t>(value));
    return;
  }
  char digits[PLAIN_ROOM];
  float magnitude = std::fabs(value);
  bool plain = value == 0 || (magnitude >= SMALLEST_PLAIN && magnitude < LARGEST_PLAIN);
  std::chars_format form = plain ? std::chars_format::fixed : std::chars_format::scientific;
  char* end = std::to_chars(digits, digits + sizeof digits, value, form).ptr;
  out.append(digits, end);
}

void append_int16_decimal(std::string& out, TextView bytes) {
  append_integer(out, decode_int16(bytes));
}

void append_int32_decimal(std::string& out, TextView bytes) {
  append_integer(out, decode_int32(bytes));
}

void append_cp437_text(std::string& out, TextView bytes) {
  const std::array<Utf8Form, 256>& forms = utf8_forms();
  // Trailing blanks are the bytes at the end that are blanks or nothing: a code 255 is a
  // no-break space, kept as the character it is.
  std::size_t end = bytes.size();
  while (end > 0 && forms[static_cast<std::uint8_t>(bytes[end - 1])].blank) --end;
  // Room for the longest form of every byte, given back once the text is written.
  std::size_t start = out.size();
  out.resize(start + end * MAX_UTF8_FORM);
  char* write = out.data() + start;
  for (char c : bytes.substr(0, end)) {
    auto code = static_cast<std::uint8_t>(c);
    if (code >= ' ' && code < 0x7F) {  // printable ASCII, most of every text: itself
      *write++ = c;
    } else if (code != 0) {
      std::memcpy(write, forms[code].bytes, MAX_UTF8_FORM);
      write += forms[code].length;
    }
  }
  out.resize(static_cast<std::size_t>(write - out.data()));
}
