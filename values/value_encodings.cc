// Value encodings: old singles, little-endian integers, rounding, floors, single stores
// and the reading of a number from a text.
#include "values/value_encodings.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "errors/error_numbers.h"
#include "errors/failures.h"
#include "errors/statement_counter.h"

namespace {

constexpr int MAX_MANTISSA_DIGITS = 18;
constexpr int MAX_EXPONENT_VALUE = 324;
constexpr int MAX_EFFECTIVE_EXPONENT = 306;
constexpr unsigned MAX_BASED_VALUE = 65535;

// Below this magnitude a double converts to a 64-bit integer by truncation; above it
// every double is whole already.
constexpr double TRUNCATION_LIMIT = 4503599627370496.0;  // 2^52

// Nearest whole number, a half going to the even neighbour, whatever the rounding mode:
// truncation and the subtraction of the truncated value are exact, so nothing depends on
// the mode.
double round_half_even(double value) {
  if (!(std::fabs(value) < TRUNCATION_LIMIT)) return value;  // whole, infinite or NaN
  auto whole = static_cast<std::int64_t>(value);
  double fraction = value - static_cast<double>(whole);  // between -1 and 1
  // Below a half either way the truncation is the nearest; past it the next one out, and
  // at a half the even one of the two.
  double distance = std::fabs(fraction);
  if (distance > 0.5 || (distance == 0.5 && (whole & 1) != 0)) whole += fraction > 0 ? 1 : -1;
  return static_cast<double>(whole);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of `c` as a digit of any base up to 16, or 16 when it is none.
unsigned digit_value(char c) {
  if (is_digit(c)) return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return 16;
}

// The forms &H, &B, &O, &Q and bare & (octal); `text` starts after the "&".
double parse_based_number(std::string_view text) {
  // Bit 5 is the only difference between a capital and a small letter.
  char letter = text.empty() ? '\0' : static_cast<char>(text[0] | 0x20);
  unsigned base = letter == 'h' ? 16 : letter == 'b' ? 2 : 8;
  std::size_t i = (letter == 'h' || letter == 'b' || letter == 'o' || letter == 'q') ? 1 : 0;
  unsigned value = 0;
  std::size_t first_digit = i;
  for (; i < text.size(); ++i) {
    unsigned digit = digit_value(text[i]);
    if (digit >= base) break;
    value = value * base + digit;
    if (value > MAX_BASED_VALUE) return 0;
  }
  if (i == first_digit) return 0;
  return value > 32767 ? static_cast<double>(value) - 65536.0 : static_cast<double>(value);
}

// The powers of ten that a double holds exactly.
constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// whole (at most 18 digits) x 10^exponent, correctly rounded.
double scale_by_ten(std::uint64_t whole, int exponent) {
  // Both factors exact and one rounding: the result is the correctly rounded one.
  if (whole <= (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
    double d = static_cast<double>(whole);
    return exponent >= 0 ? d * EXACT_POWERS[exponent] : d / EXACT_POWERS[-exponent];
  }
  std::string text = std::to_string(whole) + 'e' + std::to_string(exponent);
  double result = 0;
  // The exponent limits leave the smallest result a normal double: only overflow is left.
  if (std::from_chars(text.data(), text.data() + text.size(), result).ec ==
      std::errc::result_out_of_range) {
    return std::numeric_limits<double>::infinity();
  }
  return result;
}

// D, the digits of a number, gathered as a whole number: the run of digits at `i` is
// added to it. False when D would pass MAX_MANTISSA_DIGITS digits, leading zeros counted.
bool add_digit_run(TextView text, std::size_t& i, std::uint64_t& digits, int& digit_count) {
  for (; i < text.size() && is_digit(text[i]); ++i) {
    if (digit_count == MAX_MANTISSA_DIGITS) return false;
    digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    ++digit_count;
  }
  return true;
}

// The reading of a decimal number from its first digit (or point) at `i`, the sign
// already taken: digits, point, digits, exponent and the scaling by ten.
double parse_decimal(TextView text, std::size_t i, bool negative) {
  const std::size_t n = text.size();

  std::uint64_t digits = 0;
  int digit_count = 0;
  if (!add_digit_run(text, i, digits, digit_count)) return 0;
  int fraction_digits = 0;  // F: how many of the digits follow the point
  if (i < n && text[i] == '.') {
    ++i;
    int before_point = digit_count;
    if (!add_digit_run(text, i, digits, digit_count)) return 0;
    fraction_digits = digit_count - before_point;
  }
  if (digit_count == 0) return 0;

  int exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    bool negative_exponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    std::size_t first = i;
    for (; i < n && is_digit(text[i]); ++i) {
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > MAX_EXPONENT_VALUE) return 0;
    }
    if (i == first) return 0;
    if (negative_exponent) exponent = -exponent;
  }
  exponent -= fraction_digits;
  if (exponent < -MAX_EFFECTIVE_EXPONENT || exponent > MAX_EFFECTIVE_EXPONENT) return 0;

  double magnitude = scale_by_ten(digits, exponent);
  return negative ? -magnitude : magnitude;
}

}  // namespace

float decode_old_single(TextView bytes) {
  if (bytes.size() < 4) report_error(ERROR_ILLEGAL_ARGUMENT);
  auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])); };
  std::uint32_t exponent = b(3);
  if (exponent < 3) return 0.0f;
  std::uint32_t sign = b(2) >> 7;
  std::uint32_t mantissa = ((b(2) & 0x7F) << 16) | (b(1) << 8) | b(0);
  return std::bit_cast<float>((sign << 31) | ((exponent - 2) << 23) | mantissa);
}

std::int16_t to_int16(double value) {
  double rounded = round_half_even(value);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
    raise_numeric_error(ERROR_OVERFLOW);
    return 0;
  }
  return static_cast<std::int16_t>(rounded);
}

std::int16_t whole_to_int16(int value) {
  if (value < -32768 || value > 32767) {
    raise_numeric_error(ERROR_OVERFLOW);
    return 0;
  }
  return static_cast<std::int16_t>(value);
}

std::int32_t to_int32(double value) {
  double rounded = round_half_even(value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
    raise_numeric_error(ERROR_OVERFLOW);
    return 0;
  }
  return static_cast<std::int32_t>(rounded);
}

IntegerBytes int16_bytes(std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  return {{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)}, 2};
}

IntegerBytes int32_bytes(std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  return {{static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
           static_cast<char>((bits >> 16) & 0xFF), static_cast<char>(bits >> 24)},
          4};
}

std::int16_t decode_int16(TextView bytes) {
  if (bytes.size() < 2) report_error(ERROR_ILLEGAL_ARGUMENT);
  auto b = [&](int i) { return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[i])); };
  return static_cast<std::int16_t>(b(0) | (b(1) << 8));
}

std::int32_t decode_int32(TextView bytes) {
  if (bytes.size() < 4) report_error(ERROR_ILLEGAL_ARGUMENT);
  auto b = [&](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])); };
  return static_cast<std::int32_t>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}

Text encode_int16(std::int16_t value) { return Text(int16_bytes(value).view()); }

Text encode_int32(double value) { return Text(int32_bytes(to_int32(value)).view()); }

double floor_value(double value) { return std::floor(value); }

float store_single(double value) {
  auto single = static_cast<float>(value);
  if (std::isinf(single)) {
    raise_numeric_error(ERROR_OVERFLOW);
    return 0.0f;
  }
  return single;
}

double parse_number(TextView text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i < n && text[i] == '&') return parse_based_number(text.substr(i + 1));

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  return parse_decimal(text, i, negative);
}

namespace {

std::size_t digits_end(TextView text, std::size_t i, unsigned base) {
  while (i < text.size() && digit_value(text[i]) < base) ++i;
  return i;
}

}  // namespace

// The same steps as parse_number, without the value: a based number's letter and digits,
// or sign, digits, point, digits and an exponent with digits.
std::size_t number_reading_end(TextView text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i < n && text[i] == '&') {
    ++i;
    char letter = i < n ? static_cast<char>(text[i] | 0x20) : '\0';
    unsigned base = letter == 'h' ? 16 : letter == 'b' ? 2 : 8;
    if (letter == 'h' || letter == 'b' || letter == 'o' || letter == 'q') ++i;
    return digits_end(text, i, base);
  }
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  i = digits_end(text, i, 10);
  if (i < n && text[i] == '.') i = digits_end(text, i + 1, 10);
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t exponent = i + 1;
    if (exponent < n && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    std::size_t exponent_end = digits_end(text, exponent, 10);
    if (exponent_end > exponent) i = exponent_end;
  }
  return i;
}
