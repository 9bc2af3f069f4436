// The manual pages of the converters and of show_records, made from one shared text and
// the descriptions: what every converter's page says alike is written once in
// docs/converter.1.in, what only one converter's page says in its part
// docs/NAME.part, and every name, number, screen place, statement number and field of a
// page comes from the description, the layouts and the run, but for the example lines of
// a part, which a test holds to what the program writes. The README's layout tables are
// made from the same parts.
//
// A text holds @key@ for a value of the description, and lines of their own for what is
// made of more: "@part NAME@" (the part's section NAME, itself with @key@s), "@fields
// old@" and "@fields new@" (the rows of a layout table, its notes from the part's sections
// "old fields" and "new fields", one "field|note" line per field in layout order).
// "@part? NAME@" is the section NAME when the part has one, and nothing otherwise.
//
// A section whose name ends in "_example" holds lines that the program itself writes,
// and the section "NAME run" beside it the situation they come from, one field a line:
//   old record 4: o06_number 40000
//   new record 2: n02_text "ZZZZ"
// The old file holds EXAMPLE_RECORDS records of zero bytes but for the old fields given,
// and is converted into NEWDATA with the count EXAMPLE_RECORDS; the new fields given are
// then changed in the new file. A number is written as a decimal, a text in quotes.
// tests/unit/manual_pages_test.cc runs each situation and holds its lines to what the run
// wrote to standard error.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frame/converter_description.h"

// A text that cannot be made: a @key@ that is unknown, a part's section that is missing,
// notes that do not follow the layout. The message names the place.
struct PageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The page of `program` from the shared text and its own part; the runs of its examples
// must name fields of its layouts.
std::string converter_page(const ConverterDescription& program, std::string_view shared,
                           std::string_view part);

// show_records' page from its text, with every listed converter's layouts.
std::string show_records_page(std::string_view text);

// The README's tables of the two layouts of `program`, from its part's notes.
std::string readme_layout_tables(const ConverterDescription& program, std::string_view part);

// The file names of the texts: DOCS/converter.1.in, DOCS/NAME.part, DOCS/show_records.1.in.
constexpr std::string_view SHARED_PAGE = "converter.1.in";
constexpr std::string_view PART_SUFFIX = ".part";
constexpr std::string_view SHOW_RECORDS_PAGE = "show_records.1.in";

// The section `name` of a part as the part holds it; empty when the part has none.
std::string part_section(std::string_view part, std::string_view name);

// The records of an example's old file, and the count it is converted with.
constexpr int EXAMPLE_RECORDS = 5;

// One field of an example's situation: `value` is a text's characters (the quotes taken
// off) or a number's decimal.
struct ExampleField {
  bool in_new_file;  // a field of the new file changed after the conversion
  int record;        // 1 to EXAMPLE_RECORDS
  FieldPlace field;
  std::string value;
};

// The example sections of `part` ("overflow_example"), in the order of their names.
std::vector<std::string> example_sections(std::string_view part);

// The situation of the example section `example` of `program`'s part, from its section
// "`example` run".
std::vector<ExampleField> example_run(const ConverterDescription& program, std::string_view part,
                                      std::string_view example);
