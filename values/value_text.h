// A field's bytes as the text show_records writes for them: numbers as decimal digits,
// texts from code page 437 to UTF-8 as the screen shows them. The writers put their text
// at `out`, which has room for it, and return its end; the appenders add to a string.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "values/text.h"

// The most bytes any one number takes: "-1.1754944e-38" and "-2147483648" fit.
constexpr std::size_t NUMBER_ROOM = 32;

// The old single in the first 4 bytes as the shortest decimal that reads back to the same
// single value: 12.75, -3.5, 0, 1000000 (not 1e+06); an exponent only below 10^-6 and
// from 10^21 on (1.7014117e+38). Every byte pattern has a value: an exponent byte below 3
// is 0.
char* write_old_single_decimal(char* out, TextView bytes);
void append_old_single_decimal(std::string& out, TextView bytes);

// The 2- or 4-byte integer, low byte first, as a whole number.
char* write_int16_decimal(char* out, TextView bytes);
char* write_int32_decimal(char* out, TextView bytes);
void append_int16_decimal(std::string& out, TextView bytes);
void append_int32_decimal(std::string& out, TextView bytes);

// How each code of a text is written in one output form: its UTF-8 form with what the
// form escapes already escaped, and whether it makes a CSV cell need quotes.
struct ByteForm {
  char bytes[4];
  std::uint8_t length;
  bool quoted;  // a comma or a quote: the CSV cell goes in quotes
};
struct ByteForms {
  std::array<ByteForm, 256> codes;
  // The printable codes the form does not write as they are, or that make a CSV cell
  // need quotes (one repeated when there is only one).
  std::uint8_t specials[2];
};

// Blocks and CSV write the characters as they are; JSON strings escape quotes and
// backslashes; SQL strings double their single quotes. (The screen's glyphs leave no
// control character in any text, and zero bytes are left out.)
enum class TextEscape { NONE, JSON, SQL };
const ByteForms& byte_forms(TextEscape escape);

// The text in UTF-8 with the screen's glyphs (codes 1-31 as their pictures, 127 as a
// house) but code 255 as the no-break space U+00A0 that code page 437 makes of it, its
// zero bytes left out and its trailing blanks (code 32) removed. At most 4 bytes a code
// and 8 bytes of room after the text; with the forms of TextEscape::NONE, `quoted` is
// set when a code of the text makes a CSV cell need quotes.
char* write_cp437_text(char* out, TextView bytes, const ByteForms& forms, bool& quoted);
void append_cp437_text(std::string& out, TextView bytes);
