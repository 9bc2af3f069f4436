// Old date texts (05-JAN-1990, read by position) to the date number year * 10000 +
// month * 100 + day, returned as text in the number form.
#pragma once

#include <cstdint>

#include "values/constant_list.h"
#include "values/text.h"

// Searches at most twelve month names of `constants` from `start_item`, restarting the
// list there on every call.
Text convert_date_text(TextView date_text, ConstantList& constants, int start_item);

// The same date number before it becomes text. The record conversions store the number
// that their callers would read back from convert_date_text: that text is always a whole
// number in 32 bits, which parse_number reads back exactly and to_int32 leaves as it is,
// so the round trip through the text is left out of the record loop. (A failed rounding
// leaves error 6 pending and the number 0 either way.)
std::int32_t convert_date_number(TextView date_text, ConstantList& constants, int start_item);
