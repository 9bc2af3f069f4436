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

// Where the description of an option starts in the help.
constexpr std::size_t DESCRIPTION_COLUMN = 20;

// The layouts of the listed converters, their files and record lengths, and the file
// names they are known from.
std::string layout_option_text() {
  // Three lists are filled in one pass over the converters, so that the sentence built below can
  // name all layouts first, then the old files, then the new ones.
  std::vector<std::string> layouts;
  std::vector<std::string> old_names;
  std::vector<std::string> new_names;
  for (const ConverterDescription* program : listed_converters()) {
    std::string records(program->records);
    // `layouts` is empty only on the first pass, so just the first length carries the unit "
    // bytes" and the later ones are bare numbers.
    std::string bytes = layouts.empty() ? " bytes" : "";
    // Each converter gives two layouts, one ending in "-old" and one in "-new", each with the
    // record length taken from its own description. The lengths in the help therefore follow the
    // converters' descriptions.
    layouts.push_back(records + "-old (" + std::string(program->old_file) + ", " +
                      std::to_string(program->old_record.length) + bytes + ")");
    layouts.push_back(records + "-new (" + std::string(program->extension) + ", " +
                      std::to_string(program->new_record.length) + ")");
    // Old files are listed by their whole name, in capitals; new files are listed by a pattern,
    // "*" followed by the extension.
    old_names.push_back(upper_case(program->old_file));
    new_names.push_back("*" + std::string(program->extension));
  }
  // Puts the patterns after all the old names, so that one joined list serves for both kinds.
  old_names.insert(old_names.end(), new_names.begin(), new_names.end());
  // The option's literal is exactly 20 characters long, the value of DESCRIPTION_COLUMN, so the
  // description begins where those of the other options do. If the literal changes its length, the
  // constant and the other option lines have to change with it.
  return wrapped("  -l, --layout L    " + joined(layouts, " or ") + "; known from the names " +
                     joined(old_names, " and ") + " in any case",
                 DESCRIPTION_COLUMN);
}

// The opening sentence and the --layout entry are built from listed_converters(), so a converter
// added there appears in both without an edit here. The rest is fixed text broken by hand: its
// descriptions start after 20 characters, and a new option has to keep to that.
std::string help_text() {
  std::vector<std::string> records;
  for (const ConverterDescription* program : listed_converters()) {
    records.emplace_back(program->records);
  }
  return wrapped("show_records - show the records of an old or new " + joined(records, " or ") +
                 " file") +
         "\n"
         "Usage: show_records [OPTION]... FILE...\n"
         "       show_records --help | --version\n"
         "\n"
         "Shows the files one after the other; - is standard input (give --layout).\n"
         "\n" +
         layout_option_text() +
         "  -f, --format F    blocks (the default: one block per record, a line per\n"
         "                    field), csv (RFC 4180, a header row, CR LF line ends),\n"
         "                    jsonl (one JSON object per line) or sql (a table and its\n"
         "                    INSERTs, for sqlite3 and PostgreSQL); in any case\n"
         "  --from N          start at record N of each file (records count from 1)\n"
         "  -n, --count K     show at most K records of each file\n"
         "  --dates iso       dates as 1974-09-20, none for what is no calendar date\n"
         "                    (--dates stored, the default, shows them as the file has\n"
         "                    them)\n"
         "  -t, --table NAME  the table of --format sql (default: the layout's name with\n"
         "                    _, such as person_new)\n"
         "  -H, --with-file   the file's name first in every record (the default for more\n"
         "                    than one file)\n"
         "  -s, --summary     show the layout, the record length, the number of whole\n"
         "                    records and the bytes of a partial record at the end, not\n"
         "                    the records (a line per file and a total for many)\n"
         "  -h, --help, -V, --version\n"
         "\n"
         "Every field is shown by its name, in layout order: old numbers as decimals,\n"
         "integers as whole numbers, texts in UTF-8 as the screen shows them (code 255 as\n"
         "a no-break space, zero bytes left out, trailing blanks removed). A partial\n"
         "record at the end is left out and named on standard error. CSV holds files of\n"
         "one layout; the other forms take any mix.\n"
         "\n"
         "  show_records --format sql persfile | sqlite3 people.db\n"
         "\n"
         "Exit status: 0 when everything asked for was shown, 1 when a file could not\n"
         "be read or the output could not be written, 2 for a bad argument.\n"
         "\n"
         "The manual page show_records(1) describes the formats and every field.\n";
}

}  // namespace

// Parses the arguments, answers help, version and refusals at once, and leaves only a real run to
// run_show_records. The value returned on each path is the exit status of the program.
int main(int argc, char** argv) {
  speak_as(SHOW_RECORDS_NAME);
  // A reader that goes away is seen as a failed write (EPIPE), not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
  // Skips the program's own name. The views point into argv, which lasts as long as the program,
  // so no argument is copied.
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  CommandLine command = parse_show_command_line(arguments);
  // Only RUN leaves the switch; the other three actions return inside it, so no file argument
  // reaches run_show_records for them.
  switch (command.action) {
    case CommandAction::HELP:
      // The result of the printing is the exit status, here and for the version, rather than a
      // fixed success.
      return print_to_stdout(help_text());
    case CommandAction::VERSION:
      return print_to_stdout(version_text(SHOW_RECORDS_NAME));
    case CommandAction::REFUSE:
      say(command.refusal);
      return EXIT_STATUS_USAGE;
    case CommandAction::RUN:
      break;
  }
  // Only RunError is turned into a message and a status here; an exception of another type is not
  // caught.
  try {
    return run_show_records(command.options);
  } catch (const RunError& error) {
    // The decoders raise errors only for fields shorter than their kind, which the
    // layouts never have: a fault of the program itself.
    say("internal error " + std::to_string(error.error_number) + " (a bug)");
    return EXIT_STATUS_FAILED;
  }
}
