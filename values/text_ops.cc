// The text operations of the programs: length, joining, comparing, parts of a text,
// texts from character codes and the lowering of code page 437 capitals.
#include "values/text_ops.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "errors/error_numbers.h"
#include "errors/failures.h"

namespace {

// The capitals the programs lower: A to Z and seven accented capitals of code page 437.
constexpr std::array<std::uint8_t, 256> make_lower_table() {
  std::array<std::uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<std::uint8_t>(c + 32);
  table[142] = 132;  // A with diaeresis
  table[153] = 148;  // O with diaeresis
  table[154] = 129;  // U with diaeresis
  table[144] = 130;  // E with acute
  table[165] = 164;  // N with tilde
  table[143] = 134;  // A with ring
  table[128] = 135;  // C with cedilla
  return table;
}

constexpr std::array<std::uint8_t, 256> LOWER_TABLE = make_lower_table();

void check_count(int n) {
  if (n < 0) report_error(ERROR_ILLEGAL_ARGUMENT);
}

void check_code(int c) {
  if (c < 0 || c > 255) report_error(ERROR_ILLEGAL_ARGUMENT);
}

}  // namespace

int text_length(TextView s) { return static_cast<int>(s.size()); }

Text concat_text(TextView a, TextView b) {
  if (a.size() + b.size() > MAX_TEXT_LENGTH) report_error(ERROR_TEXT_TOO_LONG);
  std::string joined;
  joined.reserve(a.size() + b.size());
  joined.append(a).append(b);
  return adopt_text(std::move(joined));
}

int compare_text(TextView a, TextView b) {
  // A plain loop: the texts compared are a few bytes long, shorter than a call to memcmp.
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    auto x = static_cast<std::uint8_t>(a[i]);
    auto y = static_cast<std::uint8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

Text left_text(TextView s, int n) {
  check_count(n);
  return Text(s.substr(0, static_cast<std::size_t>(n)));
}

Text right_text(TextView s, int n) {
  check_count(n);
  std::size_t count = std::min(s.size(), static_cast<std::size_t>(n));
  return Text(s.substr(s.size() - count));
}

Text mid_text(TextView s, int p, int n) {
  check_count(n);
  if (p < 1) report_error(ERROR_ILLEGAL_ARGUMENT);
  auto start = static_cast<std::size_t>(p - 1);
  if (start >= s.size()) return Text();
  return Text(s.substr(start, static_cast<std::size_t>(n)));
}

Text char_text(int c) {
  check_code(c);
  char byte = static_cast<char>(c);
  return Text(TextView(&byte, 1));
}

Text repeat_char(int n, int c) {
  check_count(n);
  check_code(c);
  return adopt_text(std::string(static_cast<std::size_t>(n), static_cast<char>(c)));
}

char lower_char(char c) { return static_cast<char>(LOWER_TABLE[static_cast<std::uint8_t>(c)]); }

Text lower_text(TextView s) {
  std::string lowered(s);
  for (char& c : lowered) c = lower_char(c);
  return adopt_text(std::move(lowered));
}
