// The manual pages of the converters and of show_records, made from one shared text and
// the descriptions: what every converter's page says alike is written once in
// docs/converter.1.in, what only one converter's page says in its part
// docs/NAME.part, and every name, number, screen place, statement number and field of a
// page comes from the description and the layouts. The README's layout tables are made
// from the same parts.
//
// A text holds @key@ for a value of the description, and lines of their own for what is
// made of more: "@part NAME@" (the part's section NAME, itself with @key@s), "@fields
// old@" and "@fields new@" (the rows of a layout table, its notes from the part's sections
// "old fields" and "new fields", one "field|note" line per field in layout order).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "frame/converter_description.h"

// A text that cannot be made: a @key@ that is unknown, a part's section that is missing,
// notes that do not follow the layout. The message names the place.
struct PageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The page of `program` from the shared text and its own part.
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
