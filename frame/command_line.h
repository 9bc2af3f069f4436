// The programs' command line: --help and --version, and the refusal of anything else.
// Without arguments a program runs its dialog as it always has.
#pragma once

#include <optional>

// What the help of one program says that the other's does not; the rest is shared.
struct ProgramInfo {
  const char* name;       // "person_convert"
  const char* summary;    // one line: what the program converts into what
  const char* old_file;   // "persfile": the file it reads, in small letters
  const char* extension;  // ".PER": what it adds to the typed name
  const char* questions;  // the dialog's two prompts, each with what it asks for
};

// Handles the arguments: the exit status when the program is to end at once (after
// --help, --version or an unknown argument), nothing when the run is to go ahead.
std::optional<int> handle_command_line(int argc, char** argv, const ProgramInfo& info);
