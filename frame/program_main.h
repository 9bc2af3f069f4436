// The whole of a conversion program's main: its standard streams, its command line, the
// console of the process and the run inside the frame.
#pragma once

#include <functional>

#include "frame/command_line.h"

// Returns the exit status of the program `program` describes, whose run is `run`.
int program_main(int argc, char** argv, const ConverterDescription& program,
                 const std::function<void()>& run);
