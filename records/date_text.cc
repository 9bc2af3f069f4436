// Old date texts to date numbers: the day, month and year are read by position, the
// month looked up among the month names of the constant list.
#include "records/date_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "records/number_text.h"
#include "records/text_ops.h"
#include "records/values.h"

namespace {

constexpr int MONTH_COUNT = 12;
constexpr std::size_t MONTH_TEXT_LENGTH = 3;

// Three bytes as one number: a two-byte and a one-byte load, the same number whatever
// the byte order as long as every text goes through here.
std::uint32_t three_bytes(const char* s) {
  std::uint16_t first_two = 0;
  std::memcpy(&first_two, s, 2);
  return static_cast<std::uint32_t>(first_two) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 16;
}

// An item equals a three-byte month text, as compare_text giving 0, only when it has
// three bytes too.
bool is_month_item(TextView item, std::uint32_t month_key) {
  return item.size() == MONTH_TEXT_LENGTH && three_bytes(item.data()) == month_key;
}

// The value of a text of decimal digits only, as parse_number reads it; false for
// anything else, which is left to parse_number. Day and year texts are mostly digits.
bool read_plain_digits(TextView text, double& value) {
  if (text.empty()) return false;
  int whole = 0;
  for (char c : text) {
    auto digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
    if (digit > 9) return false;
    whole = whole * 10 + static_cast<int>(digit);
  }
  value = whole;
  return true;
}

// The month number of the folded month text: up to twelve items read from the start
// item, the first equal one giving its place. The list's read position ends where
// twelve reads with read_constant leave it.
int month_number(TextView month_text, ConstantList& constants, int start_item) {
  restore_constants(constants, start_item);
  auto start = static_cast<std::size_t>(start_item);
  if (start_item < 0 || start + MONTH_COUNT > constants.items.size() ||
      month_text.size() != MONTH_TEXT_LENGTH) {
    // Too few items for a whole search: read_constant reports running past the end.
    // A month text of another length (a short date) is rare enough to take this way.
    for (int k = 1; k <= MONTH_COUNT; ++k) {
      if (compare_text(next_constant(constants), month_text) == 0) return k;
    }
    return 0;
  }
  // All twelve are there: each is compared and the first equal one kept, without a
  // branch on where the month lies. The reads stop at that one, so the read position
  // ends after it.
  std::uint32_t month_key = three_bytes(month_text.data());
  int found = 0;
  for (int k = MONTH_COUNT; k >= 1; --k) {
    if (is_month_item(constants.items[start + static_cast<std::size_t>(k - 1)], month_key)) {
      found = k;
    }
  }
  restore_constants(constants, start_item + (found == 0 ? MONTH_COUNT : found));
  return found;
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
  // Plain digits give a whole number below 100 that to_int32 leaves as it is.
  double day_number = 0;
  bool plain_day = read_plain_digits(day_text, day_number);
  if (!plain_day) day_number = to_int32(parse_number(day_text));
  double year_number = 0;
  bool plain_year = read_plain_digits(year_text, year_number);
  if (!plain_year) year_number = parse_number(year_text);
  double sum = year_number * 10000.0 + month * 100.0 + day_number;
  // Of plain digits the sum is whole and below 10^8, which to_int32 leaves as it is.
  if (plain_day && plain_year) return static_cast<std::int32_t>(sum);
  return to_int32(sum);
}

Text convert_date_text(TextView date_text, ConstantList& constants, int start_item) {
  return format_number(convert_date_number(date_text, constants, start_item));
}
