// Old date texts to date numbers: the day, month and year are read by position, the
// month looked up among the month names of the constant list.
#include "values/date_text.h"

#include <algorithm>
#include <cstdint>

#include "values/number_text.h"
#include "values/text_ops.h"
#include "values/value_encodings.h"

namespace {

constexpr int MONTH_COUNT = 12;
constexpr std::size_t MONTH_TEXT_LENGTH = SHORT_TEXT_LENGTH;

// The month number of the folded month text: up to twelve items read from the start
// item, the first equal one giving its place; the read position ends after it.
int month_number(TextView month_text, ConstantList& constants, int start_item) {
  restore_constants(constants, start_item);
  return find_short_constant(constants, month_text, MONTH_COUNT);
}

// The value of `count` bytes of plain digits from `digits`, or -1 when any of them is
// something else (a blank, a sign, a point, an exponent).
int plain_digits_value(const char* digits, int count) {
  unsigned value = 0;
  bool plain = true;
  for (int i = 0; i < count; ++i) {
    unsigned digit = static_cast<unsigned char>(digits[i]) - unsigned{'0'};
    plain = plain && digit <= 9;
    value = value * 10 + digit;
  }
  return plain ? static_cast<int>(value) : -1;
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

  // The common date: a day of two digits and a year of four (every text of four bytes or
  // more has a day text of two and a year text of four), whole numbers that parse_number
  // reads exactly and to_int32 leaves alone. Their sum stays far inside 32 bits, so the
  // number is formed as an integer, as the general reading below gives it.
  if (date_text.size() >= 4) {
    int day = plain_digits_value(day_text.data(), 2);
    int year = plain_digits_value(year_text.data(), 4);
    if (day >= 0 && year >= 0) return year * 10000 + month * 100 + day;
  }

  // Every intermediate stays a double: a single-precision step loses odd date numbers.
  double day_number = to_int32(parse_number(day_text));
  double year_number = parse_number(year_text);
  return to_int32(year_number * 10000.0 + month * 100.0 + day_number);
}

Text convert_date_text(TextView date_text, ConstantList& constants, int start_item) {
  return format_number(convert_date_number(date_text, constants, start_item));
}
