// The one number-to-text form: a sign position (blank or "-") and up to 16 significant
// digits, in exponent form with three exponent digits where the digits do not fit.
#pragma once

#include "records/text.h"

Text format_number(double value);  // error 6 for a value that is not finite
