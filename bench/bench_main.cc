// Runs every micro-benchmark inside the program frame, since errors unwind through it,
// on a console of the bench's own that shows nothing.
#include <benchmark/benchmark.h>

#include <limits>

#include "errors/failures.h"
#include "frame/frame.h"
#include "screen/console_device.h"
#include "screen/screen.h"

namespace {

struct SilentConsole : ConsoleDevice {
  ConsoleRefusal take_over() override { return {}; }
  int screen_changed(const TextScreen&) override { return std::numeric_limits<int>::max(); }
  KeyWait wait_key(const TextScreen&, KeyPress&) override { return KeyWait::END_OF_INPUT; }
  void discard_typeahead() override {}
  void sound_beep() override {}
  std::string give_back(const TextScreen&) override { return {}; }
  void explain(std::string_view) override {}
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SilentConsole console;
  bool finished = false;
  int status = run_program(console, [&] {
    benchmark::RunSpecifiedBenchmarks();
    finished = true;
  });
  benchmark::Shutdown();
  // A benchmark that raised an error ended the frame early: say so rather than look done.
  return finished ? status : 1;
}
