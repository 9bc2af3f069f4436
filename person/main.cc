// person_convert: converts the old person file "persfile" into a new ".PER" file.
#include <memory>
#include <optional>

#include "frame/command_line.h"
#include "frame/frame.h"
#include "person/person_run.h"
#include "terminal/posix_console.h"

namespace {

constexpr ProgramInfo PERSON_CONVERT_INFO{
    .name = "person_convert",
    .summary =
        "convert the old person file \"persfile\" (256-byte records) into a new "
        "person file (150-byte records)",
    .old_file = "persfile",
    .extension = ".PER",
    .questions =
        "  ENTER TARGET FILE NAME :               the new file's name; its first 8\n"
        "                                         characters are kept and \".PER\" is added\n"
        "  ENTER NUMBER OF RECORDS IN PERSFILE :  how many records to convert; 0, an\n"
        "                                         empty line or letters end at once\n",
};

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> status = handle_command_line(argc, argv, PERSON_CONVERT_INFO)) {
    return *status;
  }
  std::unique_ptr<ConsoleDevice> console = open_posix_console(PERSON_CONVERT_INFO.name);
  return run_program(*console, run_person_conversion, PERSON_CONVERT_INFO.name);
}
