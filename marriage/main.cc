// marriage_convert: converts the old marriage file "marrfile" into a new ".MAR" file.
#include "frame/program_main.h"
#include "marriage/marriage_run.h"

namespace {

constexpr ProgramInfo MARRIAGE_CONVERT_INFO{
    .name = "marriage_convert",
    .summary =
        "convert the old marriage file \"marrfile\" (128-byte records) into a new "
        "marriage file (125-byte records)",
    .old_file = "marrfile",
    .extension = ".MAR",
    .questions =
        "  ENTER NAME OF TARGET MARRIAGE FILE :    the new file's name; its first 8\n"
        "                                          characters are kept, \".MAR\" is added\n"
        "  ENTER NUMBER OF REC.IN MARRIAGE FILE :  how many records to convert; 0, an\n"
        "                                          empty line or letters end at once\n",
};

}  // namespace

int main(int argc, char** argv) {
  return program_main(argc, argv, MARRIAGE_CONVERT_INFO, run_marriage_conversion);
}
