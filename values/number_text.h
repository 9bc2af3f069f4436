// The one number-to-text form: a sign position (blank or "-") and up to 16 significant
// digits, in exponent form with three exponent digits where the digits do not fit.
#pragma once

#include <string_view>

#include "values/text.h"

Text format_number(double value);  // error 6 for a value that is not finite

// Room for every number form.
struct NumberFormBuffer {
  char bytes[48];
};

// The same form written into `buffer`, for a caller that only passes it on (the screen
// writes the record loop's numbers this way); the view lives as long as the buffer.
std::string_view write_number_form(double value, NumberFormBuffer& buffer);
