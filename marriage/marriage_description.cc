// marriage_convert: converts the old marriage file "marrfile" into a new ".MAR" file.
#include "marriage/marriage_description.h"

#include "frame/conversion_run.h"
#include "marriage/marriage_record.h"

namespace {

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
    .steps =
        {
            // A whole-number counter, so that counts above 16777216 (where a single-
            // precision counter stops growing) still end: the read of record 2^25 stops
            // the run with error 63, long before the counter itself could overflow.
            .counter = RecordCounter::INT32,
            .count_read = CountRead::BEFORE_LABEL,
            .record_label = {12, 12},
            .record_column = 31,
            .length_label = {16, 12},
            .length_column = 24,
        },
    .code = converter_code<OLD_MARRIAGE_LAYOUT, NEW_MARRIAGE_LAYOUT, convert_marriage_record>,
};

}  // namespace

// The reference stays valid for the whole process, because the constant has static storage.
const ConverterDescription& marriage_description() { return MARRIAGE_CONVERT; }
