// show_records: shows what any of the four record files holds, field by field, for
// people (blocks) and for tools (CSV, JSON lines).
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "show/show_options.h"
#include "show/show_run.h"

#ifndef CONVERT_VERSION
#define CONVERT_VERSION "unknown"
#endif

namespace {

constexpr std::string_view HELP_TEXT =
    "show_records - show the records of an old or new person or marriage file\n"
    "\n"
    "Usage: show_records [--layout L] [--format F] [--from N] [--count K] [--summary] FILE\n"
    "       show_records --help | --version\n"
    "\n"
    "  --layout L   person-old (persfile, 256 bytes), person-new (.PER, 150),\n"
    "               marriage-old (marrfile, 128) or marriage-new (.MAR, 125); known\n"
    "               from the names PERSFILE, MARRFILE, *.PER and *.MAR in any case\n"
    "  --format F   blocks (the default: one block per record, a line per field),\n"
    "               csv (RFC 4180, a header row, CR LF line ends) or jsonl (one JSON\n"
    "               object per line)\n"
    "  --from N     start at record N (records count from 1)\n"
    "  --count K    show at most K records\n"
    "  --summary    show the layout, the record length, the number of whole records\n"
    "               and the bytes of a partial record at the end, not the records\n"
    "\n"
    "Every field is shown by its name, in layout order: old numbers as decimals,\n"
    "integers as whole numbers, texts in UTF-8 as the screen shows them (zero bytes\n"
    "left out, trailing blanks removed). A partial record at the end is left out and\n"
    "named on standard error.\n"
    "\n"
    "Exit status: 0 when everything asked for was shown, 1 when the file could not be\n"
    "read or the output could not be written, 2 for a bad argument.\n"
    "\n"
    "The manual page show_records(1) describes the formats and every field.\n";

constexpr int STATUS_FAILED = 1;
constexpr int STATUS_USAGE = 2;

int print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : STATUS_FAILED;
}

int refuse(const std::string& line) {
  std::string text = "show_records: " + line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  return STATUS_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away is seen as a failed write (EPIPE), not as a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  CommandLine command = parse_show_command_line(arguments);
  switch (command.action) {
    case CommandAction::HELP:
      return print(HELP_TEXT);
    case CommandAction::VERSION:
      return print(std::string("show_records ") + CONVERT_VERSION + "\n");
    case CommandAction::REFUSE:
      return refuse(command.refusal);
    case CommandAction::RUN:
      break;
  }
  return run_show_records(command.options);
}
