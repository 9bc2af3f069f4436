// The whole of a conversion program's main: its standard streams, its command line, the
// console of the process and the run inside the frame.
#pragma once

#include "frame/command_line.h"

// Returns the exit status of the program `program` describes, which runs its run.
int program_main(int argc, char** argv, const ConverterDescription& program);
