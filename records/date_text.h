// Old date texts (05-JAN-1990, read by position) to the date number year * 10000 +
// month * 100 + day, returned as text in the number form.
#pragma once

#include "records/constant_list.h"
#include "records/text.h"

// Searches at most twelve month names of `constants` from `start_item`, restarting the
// list there on every call.
Text convert_date_text(TextView date_text, ConstantList& constants, int start_item);
