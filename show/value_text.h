// A field's bytes as the text show_records writes for them: numbers as decimal digits,
// texts from code page 437 to UTF-8 as the screen shows them.
#pragma once

#include <string>

#include "values/text.h"

// The old single in the first 4 bytes as the shortest decimal that reads back to the same
// single value: 12.75, -3.5, 0, 1000000 (not 1e+06); an exponent only below 10^-6 and
// from 10^21 on (1.7014117e+38). Every byte pattern has a value: an exponent byte below 3
// is 0.
void append_old_single_decimal(std::string& out, TextView bytes);

// The 2- or 4-byte integer, low byte first, as a whole number.
void append_int16_decimal(std::string& out, TextView bytes);
void append_int32_decimal(std::string& out, TextView bytes);

// The text in UTF-8 with the screen's glyphs (codes 1-31 as their pictures, 127 as a
// house) but code 255 as the no-break space U+00A0 that code page 437 makes of it, its
// zero bytes left out and its trailing blanks (code 32) removed.
void append_cp437_text(std::string& out, TextView bytes);
