// The console of a real process: a terminal when standard input or output is one,
// otherwise keys from standard input and the final screen as text on standard output.
#pragma once

#include <memory>

#include "screen/console_device.h"

std::unique_ptr<ConsoleDevice> open_posix_console();
