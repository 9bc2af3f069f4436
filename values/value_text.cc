// Field values as text: the numbers through std::to_chars, the texts through tables of
// UTF-8 forms made once from the code page 437 table.
#include "values/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "values/cp437_glyphs.h"
#include "values/value_encodings.h"

namespace {

// Old numbers are written without an exponent from 10^-6 to below 10^21 (the range in
// which JavaScript and most JSON tools write numbers so), so a record number of 1000000
// shows as such and not as 1e+06; outside it the exponent keeps them short.
constexpr float SMALLEST_PLAIN = 1e-6f;
constexpr float LARGEST_PLAIN = 1e21f;
// Below 2^24 every whole number is a single; their integers are their shortest forms.
constexpr float WHOLE_LIMIT = 16777216.0f;

char* write_integer(char* out, std::int32_t value) {
  return std::to_chars(out, out + NUMBER_ROOM, value).ptr;
}

// A single of one or two decimals below 2^16 (27.5, -96.25), as most fractions in the
// files are, written from its digits: such a single is a whole number of quarters, and
// no shorter decimal lies within half a step of the singles next to it (a step there is
// at most 2^-8), so its exact digits are its shortest form. Nothing for other values.
constexpr float QUICK_FRACTION_LIMIT = 65536.0f;

char* write_quick_fraction(char* out, float value) {
  if (!(std::fabs(value) < QUICK_FRACTION_LIMIT)) return nullptr;
  double hundredths = static_cast<double>(value) * 100.0;  // exact: 24 + 7 bits
  if (hundredths != std::trunc(hundredths)) return nullptr;
  auto whole = static_cast<std::int32_t>(hundredths);
  if (whole < 0) {
    *out++ = '-';
    whole = -whole;
  }
  out = std::to_chars(out, out + NUMBER_ROOM, whole / 100).ptr;
  *out++ = '.';
  *out++ = static_cast<char>('0' + whole / 10 % 10);
  if (whole % 10 != 0) *out++ = static_cast<char>('0' + whole % 10);
  return out;
}

void set_form(ByteForm& form, std::string_view text) {
  text.copy(form.bytes, sizeof form.bytes);
  form.length = static_cast<std::uint8_t>(text.size());
}

ByteForms make_byte_forms(TextEscape escape) {
  ByteForms forms{};
  for (int code = 0; code < 256; ++code) {
    std::string form;
    if (code != 0) append_utf8(form, cp437_character(static_cast<std::uint8_t>(code)));
    ByteForm& entry = forms.codes[static_cast<std::size_t>(code)];
    set_form(entry, form);
    entry.quoted = code == ',' || code == '"';
  }
  forms.specials[0] = ',';
  forms.specials[1] = '"';
  if (escape == TextEscape::JSON) {
    set_form(forms.codes['"'], "\\\"");
    set_form(forms.codes['\\'], "\\\\");
    forms.specials[0] = '\\';
  } else if (escape == TextEscape::SQL) {
    set_form(forms.codes['\''], "''");
    forms.specials[0] = forms.specials[1] = '\'';
  }
  return forms;
}

// A blank (code 32) or nothing (code 0): removed at the end of a text.
bool is_trailing_blank(char c) { return c == ' ' || c == '\0'; }

}  // namespace

char* write_old_single_decimal(char* out, TextView bytes) {
  float value = decode_old_single(bytes);
  // Most old numbers are whole (record and household numbers): written as the integer
  // they are, which is what the fixed form gives them, at a third of its cost.
  if (std::fabs(value) < WHOLE_LIMIT && value == std::trunc(value)) {
    return write_integer(out, static_cast<std::int32_t>(value));
  }
  if (char* end = write_quick_fraction(out, value)) return end;
  float magnitude = std::fabs(value);
  bool plain = value == 0 || (magnitude >= SMALLEST_PLAIN && magnitude < LARGEST_PLAIN);
  std::chars_format form = plain ? std::chars_format::fixed : std::chars_format::scientific;
  return std::to_chars(out, out + NUMBER_ROOM, value, form).ptr;
}

char* write_int16_decimal(char* out, TextView bytes) {
  return write_integer(out, decode_int16(bytes));
}

char* write_int32_decimal(char* out, TextView bytes) {
  return write_integer(out, decode_int32(bytes));
}

const ByteForms& byte_forms(TextEscape escape) {
  static const ByteForms plain = make_byte_forms(TextEscape::NONE);
  static const ByteForms json = make_byte_forms(TextEscape::JSON);
  static const ByteForms sql = make_byte_forms(TextEscape::SQL);
  switch (escape) {
    case TextEscape::JSON:
      return json;
    case TextEscape::SQL:
      return sql;
    case TextEscape::NONE:
      break;
  }
  return plain;
}

namespace {

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101u;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080u;

// Whether any byte of `word` is `byte`.
bool has_byte(std::uint64_t word, std::uint8_t byte) {
  std::uint64_t x = word ^ (EVERY_BYTE * byte);
  return ((x - EVERY_BYTE) & ~x & HIGH_BITS) != 0;
}

// Whether all 8 bytes are printable ASCII (32 to 126), which every form writes as they
// are unless the form escapes them.
bool all_printable(std::uint64_t word) {
  std::uint64_t below = (word - EVERY_BYTE * 0x20) & ~word;  // a byte under 32
  std::uint64_t above = (word + EVERY_BYTE * 0x01) | word;   // a byte of 127 or more
  return ((below | above) & HIGH_BITS) == 0;
}

bool plain_word(std::uint64_t word, const ByteForms& forms) {
  return all_printable(word) && !has_byte(word, forms.specials[0]) &&
         !has_byte(word, forms.specials[1]);
}

constexpr std::uint64_t BLANKS = EVERY_BYTE * ' ';

// The end of a text without its trailing blanks and zero bytes, eight bytes at a time:
// a byte is one of those two when it has no bit but bit 5.
std::size_t trimmed_end(TextView bytes) {
  constexpr std::uint64_t LOW_BITS = EVERY_BYTE * 0x7F;
  std::size_t end = bytes.size();
  for (std::uint64_t word; end >= sizeof word; end -= sizeof word) {
    std::memcpy(&word, bytes.data() + end - sizeof word, sizeof word);
    std::uint64_t kept = word & ~BLANKS;
    std::uint64_t shown = (((kept & LOW_BITS) + LOW_BITS) | kept) & HIGH_BITS;
    if (shown != 0) {
      // The last byte of the text is the highest of the word's bytes that is shown.
      auto last = static_cast<std::size_t>(63 - __builtin_clzll(shown)) / 8;
      return end - sizeof word + last + 1;
    }
  }
  while (end > 0 && is_trailing_blank(bytes[end - 1])) --end;
  return end;
}

}  // namespace

// Eight plain characters at a time where they come, as most of every text is (the last
// few read with the blanks after them and written as far as the text goes); any other
// code is one fixed-size move and an add, with no branch on the code.
char* write_cp437_text(char* out, TextView bytes, const ByteForms& forms, bool& quoted) {
  constexpr std::size_t WORD = sizeof(std::uint64_t);
  std::size_t end = trimmed_end(bytes);
  bool any_quoted = false;
  std::size_t i = 0;
  while (i < end) {
    std::uint64_t word;
    std::size_t taken = std::min(WORD, end - i);
    if (i + WORD <= bytes.size()) {
      std::memcpy(&word, bytes.data() + i, WORD);
      // Bytes after the text's end count as plain letters.
      std::uint64_t kept = taken == WORD ? ~0ull : (1ull << (8 * taken)) - 1;
      if (plain_word((word & kept) | (EVERY_BYTE * 'A' & ~kept), forms)) {
        std::memcpy(out, &word, WORD);
        out += taken;
        i += taken;
        continue;
      }
    }
    for (std::size_t stop = i + taken; i < stop; ++i) {
      const ByteForm& form = forms.codes[static_cast<std::uint8_t>(bytes[i])];
      std::memcpy(out, form.bytes, sizeof form.bytes);
      out += form.length;
      any_quoted |= form.quoted;
    }
  }
  quoted |= any_quoted;
  return out;
}

namespace {

// A string's end grown by what `write` puts there, given the most it may put.
template <typename Write>
void append_written(std::string& out, std::size_t most, Write write) {
  std::size_t start = out.size();
  out.resize(start + most);
  char* end = write(out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

void append_old_single_decimal(std::string& out, TextView bytes) {
  append_written(out, NUMBER_ROOM, [&](char* at) { return write_old_single_decimal(at, bytes); });
}

void append_int16_decimal(std::string& out, TextView bytes) {
  append_written(out, NUMBER_ROOM, [&](char* at) { return write_int16_decimal(at, bytes); });
}

void append_int32_decimal(std::string& out, TextView bytes) {
  append_written(out, NUMBER_ROOM, [&](char* at) { return write_int32_decimal(at, bytes); });
}

void append_cp437_text(std::string& out, TextView bytes) {
  bool quoted = false;
  append_written(out, bytes.size() * sizeof(ByteForm::bytes), [&](char* at) {
    return write_cp437_text(at, bytes, byte_forms(TextEscape::NONE), quoted);
  });
}
