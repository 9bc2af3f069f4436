// person_convert: converts the old person file "persfile" into a new ".PER" file.
#include "frame/program_main.h"
#include "person/person_description.h"
#include "person/person_run.h"

int main(int argc, char** argv) {
  return program_main(argc, argv, person_description(), run_person_conversion);
}
