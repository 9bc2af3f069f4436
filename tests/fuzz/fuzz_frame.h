// What the fuzz targets share: a console that shows nothing, a run inside the program
// frame, and a check that stops the fuzzer on a broken property.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "errors/failures.h"
#include "frame/frame.h"
#include "screen/console_device.h"

struct SilentConsole : ConsoleDevice {
  ConsoleRefusal take_over() override { return {}; }
  int screen_changed(const TextScreen&) override { return std::numeric_limits<int>::max(); }
  KeyWait wait_key(const TextScreen&, KeyPress&) override { return KeyWait::END_OF_INPUT; }
  void discard_typeahead() override {}
  void sound_beep() override {}
  std::string give_back(const TextScreen&) override { return {}; }
  void explain(std::string_view) override {}
};

// Runs `run` inside the frame; returns the exit status.
inline int run_in_frame(const std::function<void()>& run) {
  static SilentConsole console;
  return run_program(console, run);
}

#define FUZZ_CHECK(condition)                                                      \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                \
    }                                                                              \
  } while (false)
