// The programs' command line: --help and --version, and the refusal of anything else.
// Without arguments a program runs its dialog as it always has.
#pragma once

#include <optional>

struct ProgramInfo {
  const char* name;     // "person_convert"
  const char* summary;  // one line: what the program converts into what
  const char* usage;    // the --help text after the first line
};

// Handles the arguments: the exit status when the program is to end at once (after
// --help, --version or an unknown argument), nothing when the run is to go ahead.
std::optional<int> handle_command_line(int argc, char** argv, const ProgramInfo& info);
