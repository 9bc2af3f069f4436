// person_convert: converts the old person file "persfile" into a new ".PER" file.
#include "person/person_description.h"

#include "frame/conversion_run.h"
#include "person/person_record.h"

namespace {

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
    .steps =
        {
            // From record 16777216 on, the end of a record of "persfile" no longer fits 32
            // bits: its read stops the run with error 63 before the counter stalls.
            .counter = RecordCounter::SINGLE,
            .count_read = CountRead::AFTER_LABEL,
            .record_label = {12, 12},
            .record_column = 33,
            .length_label = {16, 14},
            .length_column = 0,
        },
    .code = converter_code<OLD_PERSON_LAYOUT, NEW_PERSON_LAYOUT, convert_person_record>,
};

}  // namespace

// Hands out the one constant by reference; nothing is copied or has to be freed.
const ConverterDescription& person_description() { return PERSON_CONVERT; }
