// The screen writes of one turn of the record loop: the record number on row 12 and the
// file length on row 16, on the screen model alone.
#include <benchmark/benchmark.h>

#include "screen/screen.h"

namespace {

void BM_record_loop_screen_turn(benchmark::State& state) {
  double record_number = 1;
  for (auto _ : state) {
    move_cursor(12, 33);
    write_number(record_number);
    end_line();
    move_cursor(16, 14);
    write_text(ShownText{"FILE LENGTH"});
    write_number((record_number - 1) * 150);
    end_line();
    record_number += 1;
  }
  benchmark::DoNotOptimize(the_screen().codes[11][33]);
}
BENCHMARK(BM_record_loop_screen_turn);

}  // namespace
