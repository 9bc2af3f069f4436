// The value encodings and texts of one record: old-single decoding, reading and writing numbers
// as text, and the date conversion.
#include <benchmark/benchmark.h>

#include <string_view>

#include "values/constant_list.h"
#include "values/date_text.h"
#include "values/number_text.h"
#include "values/value_encodings.h"

namespace {

// 1234.0, 7.0, -3.5 and 0 as the old files hold them, with a fifth byte that is ignored.
constexpr std::string_view OLD_SINGLE_FIELDS[] = {
    std::string_view("\x00\x40\x1A\x8B\x55", 5),
    std::string_view("\x00\x00\x60\x83\x00", 5),
    std::string_view("\x00\x00\xE0\x82\xFF", 5),
    std::string_view("\x00\x00\x00\x00\x00", 5),
};

constexpr std::string_view MONTH_NAMES[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};

void BM_decode_old_single(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(decode_old_single(OLD_SINGLE_FIELDS[i++ & 3]));
  }
}
BENCHMARK(BM_decode_old_single);

// The texts the programs read back: a typed count and the date number's text form.
void BM_parse_number(benchmark::State& state) {
  constexpr std::string_view TEXTS[] = {"1000000", " 19900105", "  2.5", " 0"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(parse_number(TEXTS[i++ & 3]));
  }
}
BENCHMARK(BM_parse_number);

// Record numbers and file lengths, as the loop shows them every turn.
void BM_format_number(benchmark::State& state) {
  double value = 1;
  for (auto _ : state) {
    Text text = format_number(value);
    benchmark::DoNotOptimize(text);
    value += 150;
  }
}
BENCHMARK(BM_format_number);

void BM_convert_date_text(benchmark::State& state) {
  constexpr std::string_view DATES[] = {"05-JAN-1990", "14-Feb-1987", "31 dec 1899", "           "};
  ConstantList months{MONTH_NAMES, 0};
  std::size_t i = 0;
  for (auto _ : state) {
    Text number = convert_date_text(DATES[i++ & 3], months, 0);
    benchmark::DoNotOptimize(number);
  }
}
BENCHMARK(BM_convert_date_text);

}  // namespace
