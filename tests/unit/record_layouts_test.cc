// The four record layouts as another program reads them without binding: every field's
// name, offset, width and kind, numbered in table order, and the bytes no field covers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marriage/marriage_record.h"
#include "person/person_record.h"
#include "records/field_layout.h"

namespace {

// Checks record layout tables against literal expectations, once as whole listings and once
// through member lookup. Each layout's fields are turned into lines of text, with the kind spelled
// as a word, and the resulting list is compared with one written out by hand. Comparing text lets
// a mismatch show the field's name, offset, width and kind together. The second test asks for
// single fields by member pointer and expects the same places as the listings give.
std::string kind_name(FieldKind kind) {
  switch (kind) {
    case FieldKind::OLD_SINGLE:
      return "number";
    case FieldKind::DATE_TEXT:
      return "date text";
    case FieldKind::TEXT:
      return "text";
    case FieldKind::NOT_READ:
      return "not read";
    case FieldKind::INT16:
      return "int16";
    case FieldKind::INT32:
      return "int32";
  }
  // Reached only for a value that matches no case; since no expected line ends in "?", such a
  // field fails the comparison.
  return "?";
}

// One line a field: "o02_text 5 20 text".
std::vector<std::string> listing(const RecordLayout& layout) {
  std::vector<std::string> lines;
  for (const FieldPlace& field : layout.fields) {
    lines.push_back(std::string(field.name) + " " + std::to_string(field.offset) + " " +
                    std::to_string(field.width) + " " + kind_name(field.kind));
  }
  return lines;
}

// The layouts as the file formats define them, offsets and all.
TEST(RecordLayouts, EveryFieldLiesWhereTheFileFormatPutsIt) {
  struct Case {
    const RecordLayout& layout;
    int length;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {OLD_PERSON_RECORD,
       256,
       {"o01_number 0 5 number", "o02_text 5 20 text", "o03_text 25 30 text", "o04_sex 55 2 text",
        "o05 57 5 not read", "o06_number 62 5 number", "o07_number 67 5 number",
        "o08_date 72 11 date text", "o09_text 83 18 text", "o10_text 101 16 text",
        "o11_text 117 16 text", "o12_date 133 11 date text", "o13_text 144 18 text",
        "o14_text 162 16 text", "o15_text 178 16 text", "o16 194 11 not read",
        "o17 205 18 not read", "o18 223 16 not read", "o19 239 16 not read"}},
      {NEW_PERSON_RECORD,
       150,
       {"n01_text_length 0 2 int16", "n02_text 2 20 text", "n03_text 22 25 text",
        "n04_sex 47 2 text", "n05_date 49 4 int32", "n06_text 53 15 text", "n07_text 68 20 text",
        "n08_date 88 4 int32", "n09_text 92 15 text", "n10_blank 107 15 text",
        "n11_text 122 18 text", "n12_number 140 2 int16", "n13_number 142 2 int16",
        "n14_text_length 144 2 int16", "n15_zero 146 2 int16", "n16_zero 148 2 int16"}},
      {OLD_MARRIAGE_RECORD,
       128,
       {"o01_number 0 5 number", "o02_number 5 5 number", "o03_number 10 5 number",
        "o04 15 5 not read", "o05_date 20 11 date text", "o06_text 31 18 text",
        "o07_text 49 16 text", "o08_text 65 16 text", "o09_text 81 45 text"}},
      {NEW_MARRIAGE_RECORD,
       125,
       {"n01_number 0 2 int16", "n02_number 2 2 int16", "n03_number 4 2 int16",
        "n04_date 6 4 int32", "n05_blank 10 25 text", "n06_text 35 25 text", "n07_text 60 25 text",
        "n08_text 85 35 text"}},
  };
  for (const Case& c : cases) {
    // Names the layout in a failure, which the loop's expressions alone would not tell.
    SCOPED_TRACE(std::string(c.layout.name));
    // The length needs its own check because a listing ends with the last field: o09_text ends at
    // 81 + 45 = 126, yet that record is 128 bytes long.
    EXPECT_EQ(c.layout.length, c.length);
    // Vectors compare by size and order, so a missing, extra or moved field fails too.
    EXPECT_EQ(listing(c.layout), c.fields);
  }
}

// The member a field is bound to is the field of that name and place.
TEST(RecordLayouts, PlaceOfAMemberIsItsFieldsPlace) {
  // Being constexpr, the lookup must work at compile time, or the test does not build.
  constexpr FieldPlace date = place_of(OLD_PERSON_LAYOUT, &OldPersonRecord::o12_date);
  EXPECT_EQ(date.name, "o12_date");
  EXPECT_EQ(date.offset, 133);
  constexpr FieldPlace text = place_of(NEW_MARRIAGE_LAYOUT, &NewMarriageRecord::n08_text);
  EXPECT_EQ(text.name, "n08_text");
  // Follows n07_text directly: 60 + 25 = 85.
  EXPECT_EQ(text.offset, 85);
  EXPECT_EQ(text.width, 35);
}

}  // namespace
