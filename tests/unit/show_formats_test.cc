// show_records' three forms: the blocks, CSV quoting and row ends, JSON strings and
// numbers.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "show/formats.h"

namespace {

const std::vector<std::string_view> NAMES = {"o01_number", "o02_text", "n14_text_length"};

// The width passed for the names is 15, the length of n14_text_length, the longest in NAMES.
// Values start two blanks after that column, so the 10 characters of o01_number are followed by 7
// blanks. A field with an empty value ends right after its name.
TEST(ShowFormats, BlocksLineUpTheValuesAndLeaveNoTrailingBlanks) {
  const std::vector<FieldValue> values = {{true, "-3.5"}, {false, ""}, {false, "ANNA MARIA"}};
  std::string out;
  append_block_heading(out, 17);
  append_block_fields(out, NAMES, values, 15);
  append_block_end(out);
  EXPECT_EQ(out,
            "record 17\n"
            "  o01_number       -3.5\n"
            "  o02_text\n"
            "  n14_text_length  ANNA MARIA\n"
            "\n");
}

// A comma, a quote, a carriage return or a line feed brings the quotes; blanks at the ends do not.
// Quotes inside are doubled, so a lone quote becomes four characters.
TEST(ShowFormats, CsvQuotesOnlyTheCellsThatNeedIt) {
  struct Case {
    std::string_view cell;
    std::string_view written;
  } cases[] = {
      {"ANNA", "ANNA"},
      {"", ""},
      {" lead and trail ", " lead and trail "},
      {"SMITH, JOHN", "\"SMITH, JOHN\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"a\nb", "\"a\nb\""},
      {"a\rb", "\"a\rb\""},
      {"\u263A\u2302", "\u263A\u2302"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_csv_cell(out, c.cell);
    EXPECT_EQ(out, c.written) << c.cell;
  }
}

TEST(ShowFormats, CsvRowsEndInCarriageReturnLineFeed) {
  std::string out;
  append_csv_header(out, NAMES);
  append_csv_row(out, std::vector<FieldValue>{{true, "0"}, {false, "A,B"}, {true, "30"}});
  EXPECT_EQ(out, "o01_number,o02_text,n14_text_length\r\n0,\"A,B\",30\r\n");
}

// The text with a zero byte is given its length of 4, since a view made from the bare literal
// would end at that byte.
TEST(ShowFormats, JsonEscapesQuotesBackslashesAndControls) {
  struct Case {
    std::string_view text;
    std::string_view written;
  } cases[] = {
      {"ANNA", "\"ANNA\""},
      {"", "\"\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {std::string_view("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
      {"\n\t", "\"\\u000a\\u0009\""},
      {"\u00DC\u2550", "\"\u00DC\u2550\""},
  };
  for (const Case& c : cases) {
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.written);
  }
}

// The flag in FieldValue decides, not the look of the text: "12" with false is quoted, while 1e+38
// with true is copied as it stands.
TEST(ShowFormats, JsonObjectsHoldNumbersBareAndTextsQuoted) {
  std::string out;
  append_json_object(out, NAMES,
                     std::vector<FieldValue>{{true, "-3.5"}, {false, "12"}, {true, "1e+38"}});
  EXPECT_EQ(out, "{\"o01_number\":-3.5,\"o02_text\":\"12\",\"n14_text_length\":1e+38}\n");
}

}  // namespace
