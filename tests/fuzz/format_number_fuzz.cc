// Writing any number as text: the sign position, no trailing blank, point or zero after
// a point, whole numbers of up to 15 digits read back exactly and every other value
// reads back to within its 16 significant digits; a value that is not finite is error 6.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "errors/statement_counter.h"
#include "fuzz_frame.h"
#include "values/number_text.h"
#include "values/text.h"
#include "values/value_encodings.h"

namespace {

void check_form(std::string_view text, double value) {
  FUZZ_CHECK(text.size() >= 2 && text.size() <= 24);
  FUZZ_CHECK(text[0] == (value < 0 ? '-' : ' '));
  FUZZ_CHECK(text.back() != ' ' && text.back() != '.');
  std::string_view digits = text.substr(0, text.find('E'));
  if (digits.find('.') != std::string_view::npos) FUZZ_CHECK(digits.back() != '0');
}

void check_reads_back(std::string_view text, double value) {
  double back = parse_number(text);
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    FUZZ_CHECK(back == value);
  } else if (std::fabs(value) > 1e-290 && std::fabs(value) < 1e290) {
    FUZZ_CHECK(std::fabs(back - value) <= std::fabs(value) * 1e-15);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size != 8 && size != 4) return 0;
  double value;
  if (size == 8) {
    std::memcpy(&value, data, 8);
  } else {
    float single;
    std::memcpy(&single, data, 4);
    value = single;
  }
  int pending = 0;
  int status = run_in_frame([&] {
    Text text = format_number(value);
    pending = pending_numeric_error();
    if (!std::isfinite(value)) return;
    FUZZ_CHECK(pending == 0);
    check_form(text, value);
    check_reads_back(text, value);
    // Whole numbers of up to 15 digits are written as the sign and the digits alone.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
      FUZZ_CHECK(text.view().find_first_not_of("0123456789", 1) == std::string_view::npos);
    }
  });
  if (std::isfinite(value)) {
    FUZZ_CHECK(status == EXIT_STATUS_NORMAL);
  } else {  // reported at once, or pending for the end of the statement
    FUZZ_CHECK(status == EXIT_STATUS_FAILED || pending == 6);
  }
  FUZZ_CHECK(text_storage_used() == 0);
  return 0;
}
