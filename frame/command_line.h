// The programs' command line: --help, --version and the options for scripts, and the
// refusal of anything else. Without arguments (or with a lone "--") a program runs its
// dialog as it always has.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/converter_description.h"
#include "frame/run_options.h"

// Handles the arguments of the program `program` describes: the exit status when it is to
// end at once (after --help, --version or an unknown argument), nothing when the run is
// to go ahead. A lone "--" ends the options and is otherwise ignored; the help starts
// with its "Usage:" line, and what it says of one program it takes from the description.
// The options for scripts go into `options`; the form without them ignores them.
std::optional<int> handle_command_line(int argc, char** argv, const ConverterDescription& program,
                                       RunOptions& options);
std::optional<int> handle_command_line(int argc, char** argv, const ConverterDescription& program);

// The pieces of it that a program with options of its own shares with the others: the
// argument that ends the options, the version line ("show_records 1.0.0")
// and the printing of help or version (status 0; or, when standard output cannot take it
// whole, one line "NAME: cannot write to standard output (REASON)" on standard error and
// status 1).
constexpr std::string_view END_OF_OPTIONS = "--";
std::string version_text(const char* name);
int print_to_stdout(std::string_view text);
