// The options of a conversion program for runs that a script drives: the answers of the
// dialog, where the files are, how the target is written, a report and a check of a run
// done before. Without options every field keeps its default and the run is the dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A count of records as an option gives it: decimal digits, "," allowed between groups
// of three as the programs print counts ("2,000"), or "all".
struct GivenCount {
  bool all = false;
  std::uint64_t records = 0;  // when not `all`
};

// Reads `text` strictly: nothing but the forms above, and no count past 2^53, which a
// double no longer counts one by one. Nothing when it is not a count.
std::optional<GivenCount> read_given_count(std::string_view text);

struct RunOptions {
  std::optional<std::string> name;        // --name: the first answer, as given
  std::optional<std::string> count_text;  // --count: the second answer, as given
  GivenCount count;                       // what count_text reads as
  bool past_end = false;                  // --past-end: a count past the end converts
  std::string directory;                  // -C/--directory: where the run starts
  std::string target_directory;           // --target-dir: where the new file goes
  bool replace = false;                   // --replace: the target holds this run alone
  bool batch = false;                     // --batch: nothing drawn, no key read
  std::optional<std::string> report;      // --report: the file of the report, "-" stdout
  bool verify = false;                    // --verify: compare instead of converting
  bool allow_longer = false;              // --allow-longer: more records are no fault
};

// The options of the program under way, set once from its command line.
inline RunOptions the_run_options;
inline const RunOptions& run_options() { return the_run_options; }

// Reads the options of `argv` (after the program's name) into `options`. Returns the
// first refusal as one line naming the option, without the program's name, or nothing
// when every argument is an option that fits with the others. --help and --version are
// noted in `asked` ("--help" or "--version", the first one given), not acted on.
std::optional<std::string> read_run_options(int argc, char** argv, RunOptions& options,
                                            std::string_view& asked);
