// Reading a number from any text: never an error, never NaN, blind to the skipped
// leading bytes, symmetric under a minus sign, and the based forms stay 16-bit.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "errors/statement_counter.h"
#include "fuzz_frame.h"
#include "values/text.h"
#include "values/value_encodings.h"

namespace {

bool same_number(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

void check_text(const std::string& text) {
  double value = parse_number(text);
  FUZZ_CHECK(!std::isnan(value));
  FUZZ_CHECK(same_number(parse_number(" \t\n" + text), value));

  std::size_t start = text.find_first_not_of(" \t\n");
  std::string rest = start == std::string::npos ? "" : text.substr(start);
  if (!rest.empty() && rest[0] == '&') {
    FUZZ_CHECK(value == std::floor(value) && value >= -32768 && value <= 32767);
  } else if (rest.empty() || (rest[0] != '+' && rest[0] != '-')) {
    FUZZ_CHECK(parse_number("-" + rest) == -value);
    FUZZ_CHECK(same_number(parse_number("+" + rest), value));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 400) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  int status = run_in_frame([&] {
    check_text(text);
    FUZZ_CHECK(pending_numeric_error() == 0);
  });
  FUZZ_CHECK(status == EXIT_STATUS_NORMAL);
  FUZZ_CHECK(text_storage_used() == 0);
  return 0;
}
