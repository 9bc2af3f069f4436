// marriage_convert: converts the old marriage file "marrfile" into a new ".MAR" file.
#include <memory>
#include <optional>

#include "frame/command_line.h"
#include "frame/frame.h"
#include "marriage/marriage_run.h"
#include "platform/posix_console.h"

namespace {

constexpr ProgramInfo MARRIAGE_CONVERT_INFO{
    .name = "marriage_convert",
    .summary =
        "convert the old marriage file \"marrfile\" (128-byte records) into a new "
        "marriage file (125-byte records)",
    .usage =
        "Usage: marriage_convert [--help | --version]\n"
        "\n"
        "Without arguments the program asks two questions on an 80 x 25 text screen:\n"
        "  ENTER NAME OF TARGET MARRIAGE FILE :    the new file's name; its first 8\n"
        "                                          characters are kept, \".MAR\" is added\n"
        "  ENTER NUMBER OF REC.IN MARRIAGE FILE :  how many records to convert; 0, an\n"
        "                                          empty line or letters end at once\n"
        "It then converts records 1 to that number, showing the record number and the\n"
        "length of the new file, and clears the screen at the end.\n"
        "\n"
        "Files (in the current directory, names matched without regard to case):\n"
        "  marrfile (MARRFILE)  read; created empty if missing; records past its end\n"
        "                       read as zero bytes\n"
        "  NAME.MAR             records 1 to the count written one by one; an existing\n"
        "                       file keeps its other records and is never shortened\n"
        "\n"
        "Headless use: when standard input is not a terminal, each of its lines is one\n"
        "typed line; when standard output is not a terminal, the final screen is\n"
        "written to it as text, for example:\n"
        "  printf 'NEWDATA\\n3\\n' | marriage_convert >screen.txt\n"
        "\n"
        "Exit status: 0 after a normal end, 1 after an error line (\"Error N  at\n"
        "pgm-ctr: P\") or a start-up refusal, 2 for an unknown argument, 130 when the\n"
        "run was broken off with Ctrl-C or the input ended early.\n",
};

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> status = handle_command_line(argc, argv, MARRIAGE_CONVERT_INFO)) {
    return *status;
  }
  std::unique_ptr<ConsoleDevice> console = open_posix_console();
  return run_program(*console, run_marriage_conversion);
}
