// STUB: replaced by the command line.
#include "frame/command_line.h"

std::optional<int> handle_command_line(int, char**, const ProgramInfo&) { return std::nullopt; }
