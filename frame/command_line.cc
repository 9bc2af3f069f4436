// The programs' command line: --help and --version go to standard output, a lone "--"
// ends the options, anything else is refused with one line on standard error. Nothing
// here touches a file or the console.
#include "frame/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "errors/failures.h"
#include "terminal/standard_error.h"
#include "values/plain_text.h"

#ifndef CONVERT_VERSION
#define CONVERT_VERSION "unknown"
#endif

namespace {

constexpr std::string_view HELP_OPTION = "--help";

// What the help says of the count question, the same for every program.
constexpr std::string_view COUNT_HELP =
    "how many records to convert; 0, an\n"
    "empty line or letters end at once";

// "  LABEL" and its explanation in `column`, each further line of it ("\n" between them)
// indented to that column.
std::string lined_up(std::string_view label, std::size_t column, std::string_view explanation) {
  std::string text = "  " + std::string(label) + std::string(column - 2 - label.size(), ' ');
  for (std::size_t line_end; (line_end = explanation.find('\n')) != std::string_view::npos;) {
    text += std::string(explanation.substr(0, line_end)) + "\n" + std::string(column, ' ');
    explanation.remove_prefix(line_end + 1);
  }
  return text + std::string(explanation) + "\n";
}

std::string_view without_trailing_blanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The dialog's two prompts as the screen shows them, each with what it asks for lined up
// after the longer of the two.
std::string questions_text(const ConverterDescription& program) {
  std::string_view name_label = without_trailing_blanks(program.name_question.prompt);
  std::string_view count_label = without_trailing_blanks(program.count_question.prompt);
  std::size_t column = std::max(name_label.size(), count_label.size()) + 4;
  return lined_up(name_label, column, program.name_help) +
         lined_up(count_label, column, COUNT_HELP);
}

// The two files, their explanations lined up after the longer of the two names.
std::string files_text(const ConverterDescription& program) {
  std::string old_file(program.old_file);
  std::string old_label = old_file + " (" + upper_case(old_file) + ")";
  std::string new_label = "NAME" + std::string(program.extension);
  std::size_t column = std::max(old_label.size(), new_label.size()) + 4;
  return "Files (in the current directory, names matched without regard to case):\n" +
         lined_up(old_label, column,
                  "read; missing: error 53, no file created; records past\n"
                  "its end read as zero bytes") +
         lined_up(new_label, column,
                  "records 1 to the count written one by one; an existing\n"
                  "file keeps its other records and is never shortened");
}

// What the program converts into what, from its records and their lengths.
std::string summary_text(const ConverterDescription& program) {
  std::string records(program.records);
  return "Convert the old " + records + " file \"" + std::string(program.old_file) + "\" (" +
         std::to_string(program.old_record.length) + "-byte records) into a new " + records +
         " file (" + std::to_string(program.new_record.length) + "-byte records)";
}

// The options, one line each, their explanations lined up.
std::string options_text() {
  constexpr std::size_t COLUMN = 23;
  return "Options (without them the run is the dialog above):\n" +
         lined_up("--name NAME", COLUMN, "answer the first question with NAME") +
         lined_up("--count COUNT", COLUMN, "answer the second: digits, \"2,000\" or all") +
         lined_up("--past-end", COLUMN, "let a count past the old file's end convert") +
         lined_up("-C, --directory DIR", COLUMN, "run as if started in DIR") +
         lined_up("--target-dir DIR", COLUMN, "write the new file into DIR") +
         lined_up("--replace", COLUMN, "the new file holds this run's records alone") +
         lined_up("--batch", COLUMN, "draw nothing, read no key (needs --name, --count)") +
         lined_up("--report FILE", COLUMN, "write the run's end as JSON to FILE (- for stdout)") +
         lined_up("--verify", COLUMN, "check that the new file is the old one converted") +
         lined_up("--allow-longer", COLUMN, "with --verify: records past the count are no fault") +
         lined_up("--help, --version", COLUMN, "print this help or the version and end");
}

std::string help_text(const ConverterDescription& program) {
  std::string name = program.name;
  std::string text = "Usage: " + name + " [OPTION]...\n";
  text += wrapped(summary_text(program)) + "\n";
  text += "Without options the program asks two questions on an 80 x 25 text screen:\n";
  text += questions_text(program);
  text += "It then converts records 1 to that number, showing the record number and the\n";
  text += "length of the new file, and clears the screen at the end.\n\n";
  text += files_text(program);
  text += "\n" + options_text();
  text += "\nHeadless use: when standard input is not a terminal, each of its lines is one\n";
  text += "typed line; when standard output is not a terminal, the final screen is\n";
  text += "written to it as text, empty after a normal end, which clears it (standard\n";
  text += "output or error into one of the two files is error 55, and nothing is\n";
  text += "written), for example:\n";
  text += "  printf 'NEWDATA\\n3\\n' | " + name + " >screen.txt\n";
  text += "or, with the answers as options and a report for the script:\n";
  text += "  " + name + " --batch --name NEWDATA --count all --report run.json\n\n";
  text += "Standard error gets one line that says how the run ended (the error\n";
  text += "explained, where a break stopped, or what was converted) and, when it is a\n";
  text += "terminal and the screen is not drawn, a progress line while records are\n";
  text += "converted.\n\n";
  text += "Exit status: 0 after a normal end; 1 after an error line (\"Error N  at\n";
  text += "pgm-ctr: P\"), a start-up refusal, a final screen that could not be written,\n";
  text += "a standard input that could not be read or a check that found a difference;\n";
  text += "2 for an unknown or wrong option; 130 when the run was broken off with Ctrl-C\n";
  text += "or the piped input ended early; 129, 131 and 143 after a hang-up (also the\n";
  text += "terminal closed at a prompt), Ctrl-\\ and a terminate signal.\n";
  text += "\nThe manual page " + name + "(1) describes the dialog, the files,\n";
  text += "the record layouts, the error numbers and the lines on standard error.\n";
  return text;
}

}  // namespace

std::string version_text(const char* name) {
  return std::string(name) + " " + CONVERT_VERSION + "\n";
}

// A help text that could not be written (a closed or full standard output, a reader
// that went away) is a failure, not a success.
int print_to_stdout(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return EXIT_STATUS_NORMAL;
  say(std::string("cannot write to standard output (") + std::strerror(errno) + ")");
  return EXIT_STATUS_FAILED;
}

std::optional<int> handle_command_line(int argc, char** argv, const ConverterDescription& program,
                                       RunOptions& options) {
  std::string_view asked;
  // An unknown argument anywhere wins over --help, so a mistyped call does nothing at all.
  if (std::optional<std::string> refusal = read_run_options(argc, argv, options, asked)) {
    say(*refusal);
    return EXIT_STATUS_USAGE;
  }
  if (asked.empty()) return std::nullopt;
  if (asked == HELP_OPTION) return print_to_stdout(help_text(program));
  return print_to_stdout(version_text(program.name));
}

std::optional<int> handle_command_line(int argc, char** argv, const ConverterDescription& program) {
  RunOptions options;
  return handle_command_line(argc, argv, program, options);
}
