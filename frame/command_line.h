// The programs' command line: --help and --version, and the refusal of anything else.
// Without arguments (or with a lone "--") a program runs its dialog as it always has.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the help of one program says that the other's does not; the rest is shared.
struct ProgramInfo {
  const char* name;       // "person_convert"
  const char* summary;    // one line: what the program converts into what
  const char* old_file;   // "persfile": the file it reads, in small letters
  const char* extension;  // ".PER": what it adds to the typed name
  const char* questions;  // the dialog's two prompts, each with what it asks for
};

// Handles the arguments: the exit status when the program is to end at once (after
// --help, --version or an unknown argument), nothing when the run is to go ahead. A
// lone "--" ends the options and is otherwise ignored; the help starts with its
// "Usage:" line.
std::optional<int> handle_command_line(int argc, char** argv, const ProgramInfo& info);

// The pieces of it that a program with options of its own shares with the others: the
// argument that ends the options, the version line ("show_records 1.0.0"), the printing
// of help or version (status 0; or, when standard output cannot take it whole, one line
// "NAME: cannot write to standard output (REASON)" on standard error and status 1) and
// one line "NAME: LINE" on standard error.
constexpr std::string_view END_OF_OPTIONS = "--";
std::string version_text(const char* name);
int print_to_stdout(const char* name, std::string_view text);
void say_on_stderr(const char* name, std::string_view line);
