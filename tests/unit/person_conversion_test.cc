// The conversion of one old person record: every new field from its own old field, the
// measured lengths, the dates, the floors and their overflow, the constant fields.
#include <gtest/gtest.h>

#include <string>

#include "person/person_description.h"
#include "person/person_record.h"
#include "program_run_fixture.h"

namespace {

// Converts `old_record` (256 bytes) as the record loop does, every byte of the new record
// filled with 0xEE first.
Converted convert(const std::string& old_record) {
  return convert_one_record(old_record, person_description());
}

const std::string ZERO_RECORD = zeros(OLD_PERSON_RECORD_LENGTH);
const std::string LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";  // 30

TEST(PersonConversion, WholeRecordByHand) {
  std::string old_record = bytes_of({0x00, 0x00, 0x00, 0x81, 'x'})  // o01, not carried
                           + "SMITH" + spaces(15)                   // o02
                           + "JOHN WILLIAM" + spaces(18)            // o03
                           + "M "                                   // o04
                           + "zzzzz"                                // o05
                           + bytes_of({0x00, 0x00, 0x60, 0x83, 0})  // o06: 7.0
                           + bytes_of({0x00, 0x40, 0x1A, 0x8B, 0})  // o07: 1234.0
                           + "05-JAN-1990"                          // o08
                           + "LONDON" + spaces(12)                  // o09
                           + std::string(16, 'q')                   // o10
                           + "BAKER" + spaces(11)                   // o11
                           + "14-Feb-1987"                          // o12
                           + "PARIS" + spaces(13)                   // o13
                           + std::string(16, 'r')                   // o14
                           + "CLERK" + spaces(11)                   // o15
                           + std::string(62, 's');                  // o16-o19, byte 255
  ASSERT_EQ(old_record.size(), 256u);
  std::string expected = bytes_of({0x05, 0x00})                // n01: 5
                         + "SMITH" + spaces(15)                // n02
                         + "JOHN WILLIAM" + spaces(13)         // n03
                         + "M "                                // n04
                         + bytes_of({0xC9, 0xA6, 0x2F, 0x01})  // n05: 19900105
                         + "LONDON" + spaces(9)                // n06
                         + "BAKER" + spaces(15)                // n07
                         + bytes_of({0x06, 0x32, 0x2F, 0x01})  // n08: 19870214
                         + "PARIS" + spaces(10)                // n09
                         + spaces(15)                          // n10
                         + "CLERK" + spaces(13)                // n11
                         + bytes_of({0x07, 0x00})              // n12: 7
                         + bytes_of({0xD2, 0x04})              // n13: 1234
                         + bytes_of({0x0C, 0x00})              // n14: 12
                         + bytes_of({0, 0, 0, 0});             // n15, n16
  Converted result = convert(old_record);
  EXPECT_EQ(result.error_line, "");
  EXPECT_EQ(result.record, expected);
}

// Each row lays bytes over a record of zero bytes and checks one slice of the new record.
TEST(PersonConversion, FieldRules) {
  const SliceRule cases[] = {
      {"o02 length: trailing spaces dropped", 5, "ABCDE" + spaces(15), 0, bytes_of({5, 0})},
      {"o02 of spaces has length 0", 5, spaces(20), 0, bytes_of({0, 0})},
      {"o02 of zero bytes: not spaces", 5, zeros(20), 0, bytes_of({20, 0})},
      {"a zero byte at the end stops the strip", 5, "AB" + spaces(17) + zeros(1), 0,
       bytes_of({20, 0})},
      {"o02 copied with its spaces", 5, "ABCDE" + spaces(15), 2, "ABCDE" + spaces(15)},
      {"o03 inner spaces count", 25, "AB CD" + spaces(25), 144, bytes_of({5, 0})},
      {"o03 of 28 letters and 2 spaces", 25, LETTERS.substr(0, 28) + "  ", 144, bytes_of({28, 0})},
      {"o03 of 30 letters", 25, LETTERS, 144, bytes_of({30, 0})},
      {"o03 cut to 25", 25, LETTERS, 22, LETTERS.substr(0, 25)},
      {"sex code and a space", 55, "F ", 47, "F "},
      {"sex code of a blank", 55, " M", 47, "  "},
      {"sex code of a zero byte", 55, zeros(2), 47, bytes_of({0, ' '})},
      {"o08 date", 72, "05-JAN-1990", 49, bytes_of({0xC9, 0xA6, 0x2F, 0x01})},
      {"o08 date, small letters", 72, "05-jan-1990", 49, bytes_of({0xC9, 0xA6, 0x2F, 0x01})},
      {"o12 date through the second month list", 133, "14-Feb-1987", 88,
       bytes_of({0x06, 0x32, 0x2F, 0x01})},
      {"o12 date, December", 133, "31 dec 1899", 88, bytes_of({0x7F, 0xC8, 0x21, 0x01})},
      {"date of zero bytes", 72, zeros(11), 49, zeros(4)},
      {"o09 cut to 15", 83, LETTERS.substr(0, 18), 53, LETTERS.substr(0, 15)},
      {"o11 filled to 20", 117, LETTERS.substr(0, 16), 68, LETTERS.substr(0, 16) + spaces(4)},
      {"o13 cut to 15", 144, LETTERS.substr(0, 18), 92, LETTERS.substr(0, 15)},
      {"o15 filled to 18", 178, LETTERS.substr(0, 16), 122, LETTERS.substr(0, 16) + spaces(2)},
      {"n10 blank", 0, "", 107, spaces(15)},
      {"o06 floor of 3.7", 62, bytes_of({0xCD, 0xCC, 0x6C, 0x82}), 140, bytes_of({3, 0})},
      {"o06 floor of -2.5", 62, bytes_of({0x00, 0x00, 0xA0, 0x82}), 140, bytes_of({0xFD, 0xFF})},
      {"o06 floor of 32767.9", 62, bytes_of({0xCD, 0xFF, 0x7F, 0x8F}), 140, bytes_of({0xFF, 0x7F})},
      {"o06 of -32768", 62, bytes_of({0x00, 0x00, 0x80, 0x90}), 140, bytes_of({0x00, 0x80})},
      {"o06 of zero bytes", 62, zeros(4), 140, zeros(2)},
      {"o06 fifth byte not read", 62, bytes_of({0x00, 0x00, 0x60, 0x83, 0xFF}), 140,
       bytes_of({7, 0})},
      {"o07 floor of 3.7", 67, bytes_of({0xCD, 0xCC, 0x6C, 0x82}), 142, bytes_of({3, 0})},
      {"n15 and n16 zero", 0, "", 146, zeros(4)},
  };
  expect_slice_rules(convert, ZERO_RECORD, 150, cases);
}

TEST(PersonConversion, RecordOfZeroBytes) {
  std::string expected = bytes_of({20, 0}) + zeros(20) + zeros(25) + bytes_of({0, ' '}) + zeros(4) +
                         zeros(15) + zeros(16) + spaces(4) + zeros(4) + zeros(15) + spaces(15) +
                         zeros(16) + spaces(2) + zeros(4) + bytes_of({30, 0}) + zeros(4);
  EXPECT_EQ(convert(ZERO_RECORD).record, expected);
}

TEST(PersonConversion, FieldsNotCarriedChangeNothing) {
  std::string noisy = ZERO_RECORD;
  for (auto [offset, width] :
       {std::pair{0, 5}, {57, 5}, {66, 1}, {71, 1}, {101, 16}, {162, 16}, {194, 62}}) {
    noisy = patched(noisy, offset, std::string(static_cast<std::size_t>(width), 'X'));
  }
  EXPECT_EQ(convert(noisy).record, convert(ZERO_RECORD).record);
}

// The floor that does not fit 16 bits stops the run at the statement that stores it; the
// record is not written.
TEST(PersonConversion, FloorOutsideSixteenBitsIsError6) {
  struct Case {
    int old_offset;
    std::string number;
    const char* error_line;
  } cases[] = {
      {62, bytes_of({0x00, 0x00, 0x00, 0x90}), "Error 6  at pgm-ctr: 610"},  // o06 32768
      {62, bytes_of({0x80, 0x00, 0x80, 0x90}), "Error 6  at pgm-ctr: 610"},  // o06 -32768.5
      {67, bytes_of({0x00, 0x00, 0x00, 0x90}), "Error 6  at pgm-ctr: 620"},  // o07 32768
      // A date number past 32 bits stops the run at the statement of its field.
      {72, "05-jan-3E05", "Error 6  at pgm-ctr: 540"},   // o08
      {133, "05-jan--3E5", "Error 6  at pgm-ctr: 570"},  // o12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_line);
    Converted result = convert(patched(ZERO_RECORD, c.old_offset, c.number));
    EXPECT_EQ(result.error_line, c.error_line);
    EXPECT_EQ(result.record, "");
  }
}

TEST(PersonConversion, StripTrailingSpaces) {
  EXPECT_EQ(strip_trailing_spaces(""), "");
  EXPECT_EQ(strip_trailing_spaces("   "), "");
  EXPECT_EQ(strip_trailing_spaces(" a b  "), " a b");
  EXPECT_EQ(strip_trailing_spaces("a \t"), "a \t");
}

// Long runs of blanks, and texts whose blanks end at a zero byte or a tab.
TEST(PersonConversion, StripTrailingSpacesOfLongRuns) {
  struct {
    std::string text;
    std::size_t kept;
  } cases[] = {
      {"a" + std::string(7, ' '), 1},
      {"a" + std::string(8, ' '), 1},
      {"a" + std::string(9, ' '), 1},
      {"ab" + std::string(16, ' '), 2},
      {std::string(16, ' '), 0},
      {std::string(17, ' '), 0},
      {std::string(30, ' '), 0},
      {"a\t" + std::string(8, ' '), 2},
      {std::string("\0", 1) + std::string(19, ' '), 1},
      {"abcdefg" + std::string(6, ' ') + "x" + std::string(8, ' '), 14},
      {std::string(20, '\0'), 20},
      {"x" + std::string(7, ' ') + std::string(1, '\0') + std::string(8, ' '), 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strip_trailing_spaces(c.text), c.text.substr(0, c.kept)) << '"' << c.text << '"';
  }
}

// Every count of trailing blanks, after a last non-blank that itself follows a few
// blanks: only the trailing ones go.
TEST(PersonConversion, StripTrailingSpacesOfEveryCount) {
  for (std::size_t inner = 0; inner <= 9; ++inner) {
    for (std::size_t trailing = 0; trailing <= 20; ++trailing) {
      std::string kept = "x" + std::string(inner, ' ') + "y";
      std::string text = kept + std::string(trailing, ' ');
      EXPECT_EQ(strip_trailing_spaces(text), kept) << inner << " " << trailing;
      EXPECT_EQ(strip_trailing_spaces(text.substr(1)), kept.substr(1)) << inner << " " << trailing;
    }
  }
}

}  // namespace
