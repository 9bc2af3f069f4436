// What a run that options drive settles before it starts: the directory it runs in, the
// directory the new file goes to, and the count of "--count all" or a count past the end.
#pragma once

#include <optional>

#include "frame/converter_description.h"
#include "frame/run_options.h"

// Goes into -C's directory, checks that the new file's directory can be written (of
// --target-dir, else of -C), and turns "--count all" into the
// number of records the old file holds (a partial last one included). Refuses, with one
// line and the report, a directory that is missing or cannot be written, "all" for an
// old file without a length, and a count past the old file's end without --past-end:
// returns the exit status then, nothing when the run may start.
std::optional<int> prepare_run(const ConverterDescription& program, RunOptions& options);
