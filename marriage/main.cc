// marriage_convert: converts the old marriage file "marrfile" into a new ".MAR" file.
#include "frame/program_main.h"
#include "marriage/marriage_description.h"
#include "marriage/marriage_run.h"

int main(int argc, char** argv) {
  return program_main(argc, argv, marriage_description(), run_marriage_conversion);
}
