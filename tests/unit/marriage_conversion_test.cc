// The conversion of one old marriage record: the worked example byte for byte, the
// floors and their overflow, the date, the texts, and the five bytes no field covers.
#include <gtest/gtest.h>

#include <string>

#include "marriage/marriage_description.h"
#include "marriage/marriage_record.h"
#include "program_run_fixture.h"

namespace {

// Converts `old_record` (128 bytes) as the record loop does; the 120 bytes the fields
// cover are filled with 0xEE first, the five after them keep the zero bytes of the new
// buffer.
Converted convert(const std::string& old_record) {
  return convert_one_record(old_record, marriage_description());
}

const std::string ZERO_RECORD = zeros(OLD_MARRIAGE_RECORD_LENGTH);
const std::string LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";  // 45

TEST(MarriageConversion, WorkedExampleByHand) {
  std::string old_record = bytes_of({0x00, 0x00, 0x40, 0x84, 'x'})    // o01: 12.0
                           + bytes_of({0x00, 0x00, 0x70, 0x82, 'x'})  // o02: 3.75
                           + bytes_of({0x00, 0x00, 0xC0, 0x81, 'x'})  // o03: -1.5
                           + "yyyyy"                                  // o04
                           + "14-Feb-1987"                            // o05
                           + "ABCDEFGHIJKLMNOPQR"                     // o06
                           + std::string(16, 'q')                     // o07, not carried
                           + spaces(16)                               // o08
                           + LETTERS                                  // o09
                           + "zz";
  ASSERT_EQ(old_record.size(), 128u);
  std::string expected = bytes_of({0x0C, 0x00, 0x03, 0x00, 0xFE, 0xFF})  // 12, 3, -2
                         + bytes_of({0x06, 0x32, 0x2F, 0x01})            // 19870214
                         + spaces(25)                                    // n05
                         + "ABCDEFGHIJKLMNOPQR" + spaces(7)              // n06
                         + spaces(25)                                    // n07
                         + LETTERS.substr(0, 35)                         // n08
                         + zeros(5);                                     // no field
  Converted result = convert(old_record);
  EXPECT_EQ(result.error_line, "");
  EXPECT_EQ(result.record, expected);
}

TEST(MarriageConversion, RecordOfZeroBytes) {
  std::string expected =
      zeros(10) + spaces(25) + zeros(18) + spaces(7) + zeros(16) + spaces(9) + zeros(35) + zeros(5);
  EXPECT_EQ(convert(ZERO_RECORD).record, expected);
}

// Each row lays bytes over a record of zero bytes and checks one slice of the new record.
TEST(MarriageConversion, FieldRules) {
  const SliceRule cases[] = {
      {"32767.5 floors to 32767", 0, bytes_of({0x00, 0xFF, 0x7F, 0x8F}), 0, bytes_of({0xFF, 0x7F})},
      {"-0.25 floors to -1", 0, bytes_of({0x00, 0x00, 0x80, 0x7F}), 0, bytes_of({0xFF, 0xFF})},
      {"exponent byte 0 reads as 0", 0, bytes_of({0x12, 0x34, 0x56, 0x00}), 0, zeros(2)},
      {"12.75, fifth byte not read", 0, bytes_of({0x00, 0x00, 0x4C, 0x84, 0x99}), 0,
       bytes_of({12, 0})},
      {"o02 to n02", 5, bytes_of({0x00, 0x00, 0x60, 0x83}), 2, bytes_of({7, 0})},
      {"o03 to n03", 10, bytes_of({0x00, 0x40, 0x1A, 0x8B}), 4, bytes_of({0xD2, 0x04})},
      {"date, capitals", 20, "05-JAN-1990", 6, bytes_of({0xC9, 0xA6, 0x2F, 0x01})},
      {"date of blanks", 20, spaces(11), 6, zeros(4)},
      {"o09 cut to 35", 81, LETTERS, 85, LETTERS.substr(0, 35)},
      {"o08 to n07, o07 dropped", 49, std::string(16, 'q') + LETTERS.substr(0, 16), 60,
       LETTERS.substr(0, 16) + spaces(9)},
  };
  expect_slice_rules(convert, ZERO_RECORD, 125, cases);
}

// 40000.0 does not fit 16 bits: the run stops at the statement that stores that field,
// and the record is not written.
TEST(MarriageConversion, FloorOutsideSixteenBitsIsError6) {
  const std::string forty_thousand = bytes_of({0x00, 0x40, 0x1C, 0x90});
  struct Case {
    int old_offset;
    const char* error_line;
  } cases[] = {
      {0, "Error 6  at pgm-ctr: 540"},
      {5, "Error 6  at pgm-ctr: 550"},
      {10, "Error 6  at pgm-ctr: 560"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_line);
    Converted result = convert(patched(ZERO_RECORD, c.old_offset, forty_thousand));
    EXPECT_EQ(result.error_line, c.error_line);
    EXPECT_EQ(result.record, "");
  }
}

// A date number past 32 bits stops the run in the statement that converts the date.
TEST(MarriageConversion, DateOutsideThirtyTwoBitsIsError6) {
  for (const char* date : {"05-jan-3E05", "05-jan--3E5"}) {
    SCOPED_TRACE(date);
    Converted result = convert(patched(ZERO_RECORD, 20, date));
    EXPECT_EQ(result.error_line, "Error 6  at pgm-ctr: 530");
    EXPECT_EQ(result.record, "");
  }
}

}  // namespace
