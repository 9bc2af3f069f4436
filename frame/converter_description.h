// What one conversion program is, written once in its own folder (person_description.cc,
// marriage_description.cc): its name, its two files and their layouts, the texts of its
// screen. Its help and version, its dialog, show_records and the sample files read it.
#pragma once

#include <string_view>

#include "records/field_layout.h"
#include "screen/screen.h"

// One of the dialog's two questions as the screen shows it.
struct ConverterQuestion {
  int row;                  // where the prompt starts, in column 12
  std::string_view prompt;  // "ENTER TARGET FILE NAME : ", blanks and all
};

struct ConverterDescription {
  const char* name;                // "person_convert": the command, its manual page, its lines
  std::string_view records;        // "person": what a record is of, as in "the old person file"
  std::string_view old_file;       // "persfile": the file it reads, in small letters
  std::string_view extension;      // ".PER": what it adds to the typed name of the new file
  const RecordLayout& old_record;  // the records of the old file: length and fields
  const RecordLayout& new_record;  // and of the new one
  // The screen, its texts as operators know them, spelling included.
  std::string_view title;
  ConverterQuestion name_question;
  ConverterQuestion count_question;
  ShownText record_label;  // before the number of the record being converted
  ShownText length_label;  // before the new file's length
  // What the help says of the name question beside its prompt, lines parted by "\n" (of
  // the count question it says the same for every program).
  std::string_view name_help;
};
