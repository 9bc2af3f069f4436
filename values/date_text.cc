// Old date texts to date numbers: the day, month and year are read by position, the
// month looked up among the month names of the constant list.
#include "values/date_text.h"

#include <algorithm>
#include <cstdint>

#include "values/number_text.h"
#include "values/text_ops.h"
#include "values/values.h"

namespace {

constexpr int MONTH_COUNT = 12;
constexpr std::size_t MONTH_TEXT_LENGTH = 3;

// The month number of the folded month text: up to twelve items read from the start
// item, the first equal one giving its place; the read position ends after it.
int month_number(TextView month_text, ConstantList& constants, int start_item) {
  restore_constants(constants, start_item);
  for (int k = 1; k <= MONTH_COUNT; ++k) {
    if (compare_text(next_constant(constants), month_text) == 0) return k;
  }
  return 0;
}

}  // namespace

// The three parts are views of the input and the folded month a few bytes on the stack:
// they are only passed on, never held as texts.
std::int32_t convert_date_number(TextView date_text, ConstantList& constants, int start_item) {
  TextView year_text =
      date_text.substr(date_text.size() - std::min<std::size_t>(date_text.size(), 4));
  TextView month_part = date_text.size() < 4 ? TextView() : date_text.substr(3, MONTH_TEXT_LENGTH);
  TextView day_text = date_text.substr(0, 2);
  // The month text as lower_text gives it, one table look-up a byte.
  char folded[MONTH_TEXT_LENGTH];
  for (std::size_t i = 0; i < month_part.size(); ++i) folded[i] = lower_char(month_part[i]);
  TextView month_text(folded, month_part.size());

  int month = month_number(month_text, constants, start_item);

  // Every intermediate stays a double: a single-precision step loses odd date numbers.
  double day_number = to_int32(parse_number(day_text));
  double year_number = parse_number(year_text);
  return to_int32(year_number * 10000.0 + month * 100.0 + day_number);
}

Text convert_date_text(TextView date_text, ConstantList& constants, int start_item) {
  return format_number(convert_date_number(date_text, constants, start_item));
}
