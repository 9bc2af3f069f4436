// STUB: replaced by the terminal and headless console.
#include "platform/posix_console.h"

std::unique_ptr<ConsoleDevice> open_posix_console() { return nullptr; }
