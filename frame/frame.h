// The program frame: start-up, the first statement and the one way a run ends. The run
// goes inside run_program; whatever ends it (the program's own end, a break, an error)
// arrives there thrown, and run_program alone turns it into the visible end.
#pragma once

#include <functional>
#include <string_view>

#include "frame/converter_description.h"

struct ConsoleDevice;

// Runs `run` inside the frame on `device`: start-up, the run and its end, which a line
// beside the screen explains. Returns the exit status; never lets an exception through.
// The run of a `program` ends with the report that --report asks for.
int run_program(ConsoleDevice& device, const std::function<void()>& run,
                const ConverterDescription* program = nullptr);

// A run of `program` refused before its start, `line` beside the screen saying why, and
// the report of it: returns the exit status, 1.
int refuse_run(const ConverterDescription* program, std::string_view line);

// The programs' first statement: a break pressed during start-up ends the run here; no
// file is open and no numeric error is pending after it.
void begin_run();
