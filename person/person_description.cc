// person_convert: converts the old person file "persfile" into a new ".PER" file.
#include "person/person_description.h"

#include "person/person_record.h"

namespace {

// One compile-time constant holds the person program's file names, screen texts and record
// layouts. The designated initialisers must keep the order in which ConverterDescription declares
// its members, so a new one goes in at its declared place.
constexpr ConverterDescription PERSON_CONVERT{
    .name = "person_convert",
    .records = "person",
    .old_file = "persfile",
    .extension = ".PER",
    .old_record = OLD_PERSON_RECORD,
    .new_record = NEW_PERSON_RECORD,
    .title = "[  PERSON CONVERSION PROGRAM  ]",
    .name_question = {10, "ENTER TARGET FILE NAME : "},
    .count_question = {11, "ENTER NUMBER OF RECORDS IN PERSFILE : "},
    .record_label = ShownText{"CONVERTING RECORD NO.: "},
    .length_label = ShownText{"FILE LENGTH"},
    .name_help =
        "the new file's name; its first 8\n"
        "characters are kept and \".PER\" is added",
};

}  // namespace

// Hands out the one constant by reference; nothing is copied or has to be freed.
const ConverterDescription& person_description() { return PERSON_CONVERT; }
