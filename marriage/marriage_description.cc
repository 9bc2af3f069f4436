// marriage_convert: converts the old marriage file "marrfile" into a new ".MAR" file.
#include "marriage/marriage_description.h"

#include "marriage/marriage_record.h"

namespace {

// Gathers what sets the marriage conversion apart in one compile-time constant, which the run
// reads for its questions, labels and new record length. Both record layouts come from the record
// header, so widths are not repeated here.
constexpr ConverterDescription MARRIAGE_CONVERT{
    .name = "marriage_convert",
    .records = "marriage",
    .old_file = "marrfile",
    .extension = ".MAR",
    .old_record = OLD_MARRIAGE_RECORD,
    .new_record = NEW_MARRIAGE_RECORD,
    .title = "[ CONVERT MARRIAGE PROGRAM  ]",
    .name_question = {9, "ENTER NAME OF TARGET MARRIAGE FILE :"},
    .count_question = {10, "ENTER NUMBER OF REC.IN MARRIAGE FILE :"},
    .record_label = ShownText{"COVERTING RECORD NO.:"},
    .length_label = ShownText{"FILE LENGTH:"},
    .name_help =
        "the new file's name; its first 8\n"
        "characters are kept, \".MAR\" is added",
};

}  // namespace

// The reference stays valid for the whole process, because the constant has static storage.
const ConverterDescription& marriage_description() { return MARRIAGE_CONVERT; }
