// The layouts show_records knows, two for each listed converter (its old file's, then its
// new file's), by the names --layout gives them and by what a file's name says; and one
// field's bytes decoded to its value.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "records/field_layout.h"
#include "show/formats.h"
#include "values/text.h"

struct ShownLayout {
  std::string name;            // "person-old", "person-new"
  const RecordLayout* record;  // the program's own layout of the file's records
  // What a file's name must be (the old file's, "persfile") or end with (the new file's
  // extension, ".PER"), without regard to case.
  std::string_view file_name;
  std::string_view name_end;
};

std::span<const ShownLayout> shown_layouts();

// Whether two names are the same without regard to ASCII case, as the programs match
// file names and as option values are matched.
bool equal_folded(std::string_view a, std::string_view b);

// The layout of a --layout name ("person-old", in any case); nullptr when there is none of that
// name.
const ShownLayout* layout_of_name(std::string_view name);

// The layout a file name says: PERSFILE, MARRFILE, *.PER and *.MAR, in any case; nullptr
// when it says none.
const ShownLayout* layout_of_file_name(std::string_view path);

// Every layout's name for a refusal: "person-old, person-new, marriage-old or marriage-new".
std::string layout_choices();

// The value of `field` in `record` (a whole record of its layout), into `value`.
void decode_field(const FieldPlace& field, TextView record, FieldValue& value);
