// Old date texts to date numbers: the day, month and year are read by position, the
// month looked up among the month names of the constant list.
#include "records/date_text.h"

#include "records/number_text.h"
#include "records/text_ops.h"
#include "records/values.h"

namespace {

constexpr int MONTH_COUNT = 12;

}  // namespace

Text convert_date_text(TextView date_text, ConstantList& constants, int start_item) {
  Text year_text = right_text(date_text, 4);
  Text month_text = lower_text(mid_text(date_text, 4, 3));
  Text day_text = left_text(date_text, 2);

  restore_constants(constants, start_item);
  int month_number = 0;
  for (int k = 1; k <= MONTH_COUNT; ++k) {
    if (compare_text(next_constant(constants), month_text) == 0) {
      month_number = k;
      break;
    }
  }

  // Every intermediate stays a double: a single-precision step loses odd date numbers.
  double day_number = to_int32(parse_number(day_text));
  double sum = parse_number(year_text) * 10000.0 + month_number * 100.0 + day_number;
  return format_number(to_int32(sum));
}
