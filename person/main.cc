// person_convert: converts the old person file "persfile" into a new ".PER" file.
#include "frame/program_main.h"
#include "person/person_run.h"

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
  return program_main(argc, argv, PERSON_CONVERT_INFO, run_person_conversion);
}
