// show_records: shows what any record file of the converters holds, field by field, for
// people (blocks) and for tools (CSV, JSON lines).
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "converters/converter_list.h"
#include "errors/failures.h"
#include "frame/command_line.h"
#include "show/show_options.h"
#include "show/show_run.h"
#include "terminal/standard_error.h"
#include "values/plain_text.h"

namespace {

// The layouts of the listed converters, their files and record lengths, and the file
// names they are known from.
std::string layout_option_text() {
  std::vector<std::string> layouts;
  std::vector<std::string> old_names;
  std::vector<std::string> new_names;
  for (const ConverterDescription* program : listed_converters()) {
    std::string records(program->records);
    std::string bytes = layouts.empty() ? " bytes" : "";
    layouts.push_back(records + "-old (" + std::string(program->old_file) + ", " +
                      std::to_string(program->old_record.length) + bytes + ")");
    layouts.push_back(records + "-new (" + std::string(program->extension) + ", " +
                      std::to_string(program->new_record.length) + ")");
    old_names.push_back(upper_case(program->old_file));
    new_names.push_back("*" + std::string(program->extension));
  }
  old_names.insert(old_names.end(), new_names.begin(), new_names.end());
  return wrapped("  --layout L   " + joined(layouts, " or ") + "; known from the names " +
                     joined(old_names, " and ") + " in any case",
                 15);
}

std::string help_text() {
  std::vector<std::string> records;
  for (const ConverterDescription* program : listed_converters()) {
    records.emplace_back(program->records);
  }
  return "show_records - show the records of an old or new " + joined(records, " or ") +
         " file\n"
         "\n"
         "Usage: show_records [--layout L] [--format F] [--from N] [--count K]\n"
         "                    [--summary] FILE\n"
         "       show_records --help | --version\n"
         "\n" +
         layout_option_text() +
         "  --format F   blocks (the default: one block per record, a line per field),\n"
         "               csv (RFC 4180, a header row, CR LF line ends) or jsonl (one JSON\n"
         "               object per line)\n"
         "  --from N     start at record N (records count from 1)\n"
         "  --count K    show at most K records\n"
         "  --summary    show the layout, the record length, the number of whole records\n"
         "               and the bytes of a partial record at the end, not the records\n"
         "\n"
         "Every field is shown by its name, in layout order: old numbers as decimals,\n"
         "integers as whole numbers, texts in UTF-8 as the screen shows them (code 255 as\n"
         "a no-break space, zero bytes left out, trailing blanks removed). A partial\n"
         "record at the end is left out and named on standard error.\n"
         "\n"
         "Exit status: 0 when everything asked for was shown, 1 when the file could not\n"
         "be read or the output could not be written, 2 for a bad argument.\n"
         "\n"
         "The manual page show_records(1) describes the formats and every field.\n";
}

}  // namespace

int main(int argc, char** argv) {
  speak_as(SHOW_RECORDS_NAME);
  // A reader that goes away is seen as a failed write (EPIPE), not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  CommandLine command = parse_show_command_line(arguments);
  switch (command.action) {
    case CommandAction::HELP:
      return print_to_stdout(help_text());
    case CommandAction::VERSION:
      return print_to_stdout(version_text(SHOW_RECORDS_NAME));
    case CommandAction::REFUSE:
      say(command.refusal);
      return EXIT_STATUS_USAGE;
    case CommandAction::RUN:
      break;
  }
  try {
    return run_show_records(command.options);
  } catch (const RunError& error) {
    // The decoders raise errors only for fields shorter than their kind, which the
    // layouts never have: a fault of the program itself.
    say("internal error " + std::to_string(error.error_number) + " (a bug)");
    return EXIT_STATUS_FAILED;
  }
}
