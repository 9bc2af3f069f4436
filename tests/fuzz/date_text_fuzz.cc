// Converting any date text: every copy of the conversion agrees, and the result is a
// whole number in 32 bits in the number form, which reads back to itself; otherwise the
// only outcome is error 6.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "errors/statement_counter.h"
#include "fuzz_frame.h"
#include "values/date_text.h"
#include "values/number_text.h"
#include "values/text.h"
#include "values/value_encodings.h"

namespace {

constexpr std::string_view PERSON_ITEMS[] = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec", "000",
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec", "000"};
constexpr std::string_view MARRIAGE_ITEMS[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                               "jul", "aug", "sep", "oct", "nov", "dec"};

bool is_number_form_of_a_whole_number(std::string_view text) {
  if (text.size() < 2 || (text[0] != ' ' && text[0] != '-')) return false;
  if (text[1] == '0') return text.size() == 2 && text[0] == ' ';
  for (char c : text.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64) return 0;
  std::string date(reinterpret_cast<const char*>(data), size);
  int status = run_in_frame([&] {
    ConstantList marriage{MARRIAGE_ITEMS};
    ConstantList person{PERSON_ITEMS};
    person.read_position = 20;  // wherever an earlier read left it
    Text result = convert_date_text(date, marriage, 0);
    if (pending_numeric_error() != 0) {
      FUZZ_CHECK(pending_numeric_error() == 6);
      return;
    }
    FUZZ_CHECK(convert_date_text(date, person, 0) == result);
    FUZZ_CHECK(convert_date_text(date, person, 13) == result);
    FUZZ_CHECK(is_number_form_of_a_whole_number(result));
    double value = parse_number(result);
    FUZZ_CHECK(value == std::floor(value) && value >= -2147483648.0 && value <= 2147483647.0);
    FUZZ_CHECK(format_number(value) == result);
    FUZZ_CHECK(pending_numeric_error() == 0);
  });
  FUZZ_CHECK(status == EXIT_STATUS_NORMAL);
  FUZZ_CHECK(text_storage_used() == 0);
  return 0;
}
