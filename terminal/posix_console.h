// The console of a real process: a terminal when standard input or output is one,
// otherwise keys from standard input and the final screen as text on standard output.
#pragma once

#include <memory>

#include "screen/console_device.h"

// How a run uses the console. `batch`: nothing drawn and no key read, whatever the
// streams are, and no terminal size needed. `final_screen_text`: the final screen goes to
// a standard output that is not the terminal; without it something else takes its place.
struct ConsoleChoice {
  bool batch = false;
  bool final_screen_text = true;
};

std::unique_ptr<ConsoleDevice> open_posix_console(ConsoleChoice choice = {});
