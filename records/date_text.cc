// Old date texts to date numbers: the day, month and year are read by position, the
// month looked up among the month names of the constant list.
#include "records/date_text.h"

#include <algorithm>
#include <cstdint>

#include "records/number_text.h"
#include "records/text_ops.h"
#include "records/values.h"

namespace {

constexpr int MONTH_COUNT = 12;
constexpr std::size_t MONTH_TEXT_LENGTH = 3;

// lower_text of one byte. Below 128 only A to Z change; the accented capitals above
// are left to the table of the text operations.
char fold_month_char(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte >= 128) return lower_char(c);
  // Without a branch: month texts mix capitals and small letters at random.
  unsigned capital = static_cast<unsigned>(byte - 'A') < 26 ? 1 : 0;
  return static_cast<char>(byte + (capital << 5));
}

// Three bytes as one number.
std::uint32_t three_bytes(TextView s) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 16;
}

// Equal only for equal length and equal bytes, as compare_text giving 0. Month texts
// and names have three bytes: those are compared in one step.
bool same_text(TextView a, TextView b) {
  if (a.size() != b.size()) return false;
  if (a.size() == MONTH_TEXT_LENGTH) return three_bytes(a) == three_bytes(b);
  return a == b;
}

// The month number of the folded month text: up to twelve items read from the start
// item, the first equal one giving its place. The list's read position ends where
// twelve reads with read_constant leave it.
int month_number(TextView month_text, ConstantList& constants, int start_item) {
  restore_constants(constants, start_item);
  auto start = static_cast<std::size_t>(start_item);
  if (start_item < 0 || start + MONTH_COUNT > constants.items.size()) {
    // Too few items for a whole search: read_constant reports running past the end.
    for (int k = 1; k <= MONTH_COUNT; ++k) {
      if (compare_text(next_constant(constants), month_text) == 0) return k;
    }
    return 0;
  }
  // All twelve are there: each is compared and the first equal one kept, without a
  // branch on where the month lies. The reads stop at that one, so the read position
  // ends after it.
  int found = 0;
  for (int k = MONTH_COUNT; k >= 1; --k) {
    if (same_text(constants.items[start + static_cast<std::size_t>(k - 1)], month_text)) found = k;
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
  char folded[MONTH_TEXT_LENGTH];
  for (std::size_t i = 0; i < month_part.size(); ++i) folded[i] = fold_month_char(month_part[i]);
  TextView month_text(folded, month_part.size());

  int month = month_number(month_text, constants, start_item);

  // Every intermediate stays a double: a single-precision step loses odd date numbers.
  double day_number = to_int32(parse_number(day_text));
  double sum = parse_number(year_text) * 10000.0 + month * 100.0 + day_number;
  return to_int32(sum);
}

Text convert_date_text(TextView date_text, ConstantList& constants, int start_item) {
  return format_number(convert_date_number(date_text, constants, start_item));
}
