// The number-to-text form: whole numbers below 10^15 as their digits, everything else
// from 16 significant digits of the exact binary value, in fixed or exponent layout.
#include "values/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "errors/error_numbers.h"
#include "errors/failures.h"

namespace {

constexpr double WHOLE_LIMIT = 1e15;
constexpr int SIGNIFICANT_DIGITS = 16;
constexpr int MOST_DECIMALS = 16;  // the most digits the fixed layout puts after the point

// The form as it is written into a NumberFormBuffer, where a sign, 17 digits, the point,
// zeros before the digits and the exponent all fit.
struct Buffer {
  char* bytes;
  int length = 0;
  void add(char c) { bytes[length++] = c; }
  void add(std::string_view s) {
    std::memcpy(bytes + length, s.data(), s.size());
    length += static_cast<int>(s.size());
  }
  void add_zeros(int n) {
    for (int i = 0; i < n; ++i) add('0');
  }
  // Trailing zeros after a point go, and the point too when no digit stays after it.
  void trim_fraction() {
    while (bytes[length - 1] == '0') --length;
    if (bytes[length - 1] == '.') --length;
  }
};

void add_whole(Buffer& out, std::uint64_t whole) {
  char* start = out.bytes + out.length;
  out.length += static_cast<int>(std::to_chars(start, start + 20, whole).ptr - start);
}

struct Digits {
  char text[SIGNIFICANT_DIGITS];
  int count;
  int exponent;  // value = digits x 10^exponent
};

// The magnitude scaled into 10^15..10^16 and rounded, ties to even. When the rounding
// reaches 10^16 the form rounds to the next power of ten instead of keeping 17 digits
// with the old exponent; the texts agree, because that only happens where the exponent
// form is used either way: the powers of ten 1 to 10^16 are exact doubles, and the
// double nearest below 0.1 rounds to 9.999999999999999E-002.
Digits significant_digits(double magnitude) {
  char scientific[40];
  auto result = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                              std::chars_format::scientific, SIGNIFICANT_DIGITS - 1);
  Digits d{};
  d.text[0] = scientific[0];
  std::memcpy(d.text + 1, scientific + 2, SIGNIFICANT_DIGITS - 1);
  d.count = SIGNIFICANT_DIGITS;
  const char* e = scientific + SIGNIFICANT_DIGITS + 1;
  int first = 0;
  std::from_chars(e + 1 + (e[1] == '+'), result.ptr, first);
  d.exponent = first - (d.count - 1);
  return d;
}

void add_exponent_form(Buffer& out, const Digits& d) {
  out.add(d.text[0]);
  out.add('.');
  out.add(std::string_view(d.text + 1, static_cast<std::size_t>(d.count - 1)));
  out.trim_fraction();
  int first = d.count - 1 + d.exponent;
  out.add(first < 0 ? "E-" : "E+");
  int magnitude = first < 0 ? -first : first;
  out.add(static_cast<char>('0' + magnitude / 100));
  out.add(static_cast<char>('0' + magnitude / 10 % 10));
  out.add(static_cast<char>('0' + magnitude % 10));
}

void add_fraction_form(Buffer& out, const Digits& d) {
  std::string_view digits(d.text, static_cast<std::size_t>(d.count));
  int decimals = -d.exponent;
  if (d.count > decimals) {
    out.add(digits.substr(0, static_cast<std::size_t>(d.count - decimals)));
    out.add('.');
    out.add(digits.substr(static_cast<std::size_t>(d.count - decimals)));
  } else {
    out.add('.');
    out.add_zeros(decimals - d.count);
    out.add(digits);
  }
  out.trim_fraction();
}

void add_digits(Buffer& out, double magnitude) {
  Digits d = significant_digits(magnitude);
  std::string_view digits(d.text, static_cast<std::size_t>(d.count));
  if (d.exponent == 0) {
    out.add(digits);
  } else if (d.exponent > 0 && 1 + d.count + d.exponent <= SIGNIFICANT_DIGITS + 1) {
    out.add(digits);
    out.add_zeros(d.exponent);
  } else if (d.exponent < 0 && -d.exponent <= MOST_DECIMALS) {
    add_fraction_form(out, d);
  } else {
    add_exponent_form(out, d);
  }
}

}  // namespace

std::string_view write_number_form(double value, NumberFormBuffer& buffer) {
  if (!std::isfinite(value)) report_error(ERROR_OVERFLOW);
  Buffer out{buffer.bytes};
  out.add(value < 0 ? '-' : ' ');
  double magnitude = std::fabs(value);
  // Below the limit a whole number converts to an integer exactly, and nothing else does.
  std::uint64_t whole = magnitude < WHOLE_LIMIT ? static_cast<std::uint64_t>(magnitude) : 0;
  if (magnitude < WHOLE_LIMIT && static_cast<double>(whole) == magnitude) {
    add_whole(out, whole);
  } else {
    add_digits(out, magnitude);
  }
  return std::string_view(buffer.bytes, static_cast<std::size_t>(out.length));
}

Text format_number(double value) {
  NumberFormBuffer buffer;
  return Text(write_number_form(value, buffer));
}
