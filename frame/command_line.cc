// The programs' command line: --help and --version go to standard output, anything else
// is refused with one line on standard error. Nothing here touches a file or the console.
#include "frame/command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "frame/frame.h"

#ifndef CONVERT_VERSION
#define CONVERT_VERSION "unknown"
#endif

namespace {

constexpr std::string_view HELP_OPTION = "--help";
constexpr std::string_view VERSION_OPTION = "--version";

constexpr std::size_t HELP_WIDTH = 79;

// The first line of the help, broken at blanks so that it fits an 80-column terminal.
std::string wrapped(std::string line) {
  std::string text;
  while (line.size() > HELP_WIDTH) {
    std::size_t blank = line.rfind(' ', HELP_WIDTH);
    if (blank == std::string::npos || blank == 0) break;
    text += line.substr(0, blank) + "\n";
    line.erase(0, blank + 1);
  }
  return text + line + "\n";
}

std::string help_text(const ProgramInfo& info) {
  std::string text = wrapped(std::string(info.name) + " - " + info.summary);
  std::string usage = info.usage != nullptr ? info.usage : "";
  if (!usage.empty()) {
    text += "\n" + usage;
    if (usage.back() != '\n') text += "\n";
  }
  text += "\nThe manual page " + std::string(info.name) + "(1) describes the dialog, the files,\n";
  text += "the record layouts and the error numbers.\n";
  return text;
}

std::string version_text(const ProgramInfo& info) {
  return std::string(info.name) + " " + CONVERT_VERSION + "\n";
}

// A help text that could not be written (a closed or full standard output) is a failure,
// not a success.
int print_to_stdout(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) return EXIT_STATUS_FAILED;
  return EXIT_STATUS_NORMAL;
}

int refuse_argument(const ProgramInfo& info, std::string_view argument) {
  std::string line =
      std::string(info.name) + ": unknown argument '" + std::string(argument) + "' (try --help)\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return EXIT_STATUS_USAGE;
}

}  // namespace

std::optional<int> handle_command_line(int argc, char** argv, const ProgramInfo& info) {
  if (argc <= 1) return std::nullopt;
  // An unknown argument anywhere wins over --help, so a mistyped call does nothing at all.
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument != HELP_OPTION && argument != VERSION_OPTION) {
      return refuse_argument(info, argument);
    }
  }
  if (std::string_view(argv[1]) == HELP_OPTION) return print_to_stdout(help_text(info));
  return print_to_stdout(version_text(info));
}
