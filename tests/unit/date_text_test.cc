// Date texts to date numbers, read by position, with the month looked up in the
// programs' own constant lists.
#include "values/date_text.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <string_view>

#include "errors/statement_counter.h"
#include "support/thrown.h"
#include "values/number_text.h"
#include "values/text_ops.h"
#include "values/value_encodings.h"

namespace {

constexpr std::string_view PERSON_ITEMS[] = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec", "000",
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec", "000"};
constexpr std::string_view MARRIAGE_ITEMS[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                               "jul", "aug", "sep", "oct", "nov", "dec"};

struct DateCase {
  std::string text;
  std::string expected;
};

const DateCase DATE_CASES[] = {
    {"05-JAN-1990", " 19900105"},  // odd, so a single-precision sum would lose it
    {"14-Feb-1987", " 19870214"},
    {"31 dec 1899", " 18991231"},
    {" 5/Jan/1990", " 19900105"},
    {"05-jAn-1990", " 19900105"},
    {"05-XYZ-1990", " 19900005"},
    {"05.06.1990", " 19900005"},
    {"31-feb-1990", " 19900231"},
    {"00-jan-0000", " 100"},
    {"05-january-1990", " 19900105"},
    {"05-000-1990", " 19900005"},  // the "000" after "dec" is never read
    {"05-jan-1990 ", " 9900105"},  // by position: the year text is "990 "
    {"1-JAN-1990", " 19900001"},   // month text AN-, day text 1-
    {"1-JAN-1990 ", " 9900001"},   // the same padded to 11 bytes
    {"12-mar-90", " 312"},         // year text r-90
    {"5", " 50005"},
    {"", " 0"},
    {"           ", " 0"},
    {std::string(11, '\0'), " 0"},
    {"7--jan-1990", " 19900107"},  // the day text 7- reads as 7
    {"-3-jan-1990", " 19900097"},  // the day -3 is subtracted
    {"-9-xyz-0000", "-9"},
    {".5-jan-1990", " 19900100"},  // a half day goes to the even neighbour
    {"05-jan-19.5", " 195105"},
    {"05-jan-3E-5", " 105"},
};

TEST(DateText, ReadsDatesByPositionInEveryList) {
  ConstantList marriage{MARRIAGE_ITEMS};
  ConstantList person{PERSON_ITEMS};
  for (const DateCase& c : DATE_CASES) {
    EXPECT_EQ(convert_date_text(c.text, marriage, 0).view(), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(convert_date_text(c.text, person, 0).view(), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(convert_date_text(c.text, person, 13).view(), c.expected) << '"' << c.text << '"';
  }
}

TEST(DateText, EveryCallRestartsTheMonthSearch) {
  ConstantList list{MARRIAGE_ITEMS};
  EXPECT_EQ(convert_date_text("01-dec-2000", list, 0).view(), " 20001201");
  EXPECT_EQ(convert_date_text("01-jan-2000", list, 0).view(), " 20000101");
  list.read_position = 11;
  EXPECT_EQ(convert_date_text("01-feb-2000", list, 0).view(), " 20000201");
}

// The search leaves the read position after the last item it read, as twelve reads at
// most would, and a list too short for a whole search runs out with error 4.
TEST(DateText, TheSearchLeavesTheReadPositionAfterItsLastRead) {
  ConstantList person{PERSON_ITEMS};
  struct {
    const char* text;
    int start_item;
    int position_after;
  } cases[] = {
      {"05-jan-1990", 0, 1},  {"05-mar-1990", 0, 3},   {"05-dec-1990", 0, 12},
      {"05-xyz-1990", 0, 12}, {"05-mar-1990", 13, 16}, {"05-xyz-1990", 13, 25},
  };
  for (const auto& c : cases) {
    person.read_position = 7;
    convert_date_text(c.text, person, c.start_item);
    EXPECT_EQ(person.read_position, c.position_after) << c.text << " from " << c.start_item;
  }

  ConstantList short_list{std::span(MARRIAGE_ITEMS).first(11)};
  EXPECT_EQ(raised_error([&] { convert_date_text("05-nov-1990", short_list, 0); }), 0);
  EXPECT_EQ(raised_error([&] { convert_date_text("05-dec-1990", short_list, 0); }), 4);
  ConstantList person_late{PERSON_ITEMS};
  EXPECT_EQ(raised_error([&] { convert_date_text("05-xyz-1990", person_late, 20); }), 4);
}

TEST(DateText, ASumOutside32BitsIsError6) {
  ConstantList list{MARRIAGE_ITEMS};
  EXPECT_EQ(pending_error_of([&] { convert_date_text("05-jan-3E05", list, 0); }), 6);
  EXPECT_EQ(pending_error_of([&] { convert_date_text("05-jan--3E5", list, 0); }), 6);
  EXPECT_EQ(pending_error_of([&] { convert_date_text("05-jan-2E05", list, 0); }), 0);
}

// The record conversions take the number itself; it must be what reading back the
// number text gives, the pending error included, for any bytes at all.
TEST(DateText, TheNumberIsWhatItsTextReadsBackAs) {
  std::vector<std::string> texts;
  for (const DateCase& c : DATE_CASES) texts.push_back(c.text);
  std::mt19937 random(7);
  const std::string alphabet = "0123456789 -+.eEdD&HjanJANxyzdecDec";
  for (int i = 0; i < 20000; ++i) {
    std::string text(11, ' ');
    for (char& c : text) {
      c = random() % 8 == 0 ? static_cast<char>(random() % 256)
                            : alphabet[random() % alphabet.size()];
    }
    texts.push_back(text);
  }
  ConstantList list{PERSON_ITEMS};
  for (const std::string& text : texts) {
    std::int32_t number = 0;
    std::int32_t read_back = 0;
    int number_error = pending_error_of([&] { number = convert_date_number(text, list, 13); });
    int text_error = pending_error_of(
        [&] { read_back = to_int32(parse_number(convert_date_text(text, list, 13))); });
    ASSERT_EQ(number, read_back) << '"' << text << '"';
    ASSERT_EQ(number_error, text_error) << '"' << text << '"';
  }
}

// A day and a year of plain digits are formed as an integer at once; that gives what
// reading them with parse_number and rounding gives, whatever the digits and whatever
// breaks them up.
TEST(DateText, PlainDigitsGiveWhatParseNumberGives) {
  std::mt19937 random(11);
  ConstantList list{PERSON_ITEMS};
  const std::string digits_first = "0123456789 +-.eE&";
  for (int i = 0; i < 20000; ++i) {
    std::string text = "00-" + std::string(PERSON_ITEMS[random() % 13]) + "-0000";
    for (int at : {0, 1, 7, 8, 9, 10}) {
      text[at] = digits_first[random() % (i % 2 == 0 ? 10 : digits_first.size())];
    }
    std::string text_for_month = "00-" + text.substr(3, 3) + "-0000";
    double month = convert_date_number(text_for_month, list, 0) / 100;
    double day = to_int32(parse_number(text.substr(0, 2)));
    std::int32_t expected = to_int32(parse_number(text.substr(7)) * 10000.0 + month * 100.0 + day);
    ASSERT_EQ(convert_date_number(text, list, 0), expected) << '"' << text << '"';
  }
}

// Every byte 0-255 in each place of the day and the year of a date gives what reading
// the day and year texts as numbers gives: the quick way for plain digits must tell a
// digit from the bytes beside the digits (':' after '9', '/' before '0').
TEST(DateText, EveryByteInADigitPlaceReadsAsTheTextReads) {
  ConstantList list{MARRIAGE_ITEMS};
  for (int at : {0, 1, 7, 8, 9, 10}) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string text = "05-jan-1990";
      text[static_cast<std::size_t>(at)] = static_cast<char>(byte);
      clear_pending_numeric_error();
      double day = to_int32(parse_number(text.substr(0, 2)));
      std::int32_t expected = to_int32(parse_number(text.substr(7)) * 10000.0 + 100.0 + day);
      int expected_error = pending_numeric_error();  // 6 for a year such as 1e90
      clear_pending_numeric_error();
      std::int32_t converted = convert_date_number(text, list, 0);
      ASSERT_EQ(pending_numeric_error(), expected_error) << '"' << text << '"';
      clear_pending_numeric_error();
      ASSERT_EQ(converted, expected) << "byte " << byte << " at " << at << ": \"" << text << '"';
    }
  }
}

// Every byte 0-255 in each place of the month of every month name finds the month that
// reading the items one by one and comparing each with the folded month text finds: the
// month search must tell a name from one with a blank, a zero byte or code 255 in it.
TEST(DateText, EveryByteInAMonthPlaceFindsWhatTheItemsReadOneByOneFind) {
  ConstantList marriage{MARRIAGE_ITEMS};
  ConstantList person{PERSON_ITEMS};
  struct List {
    ConstantList& list;
    int start;
  };
  for (List searched : {List{marriage, 0}, List{person, 13}}) {
    for (std::string_view name : MARRIAGE_ITEMS) {
      for (std::size_t at = 3; at <= 5; ++at) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string text = "05-" + std::string(name) + "-1990";
          text[at] = static_cast<char>(byte);
          const Text month_text = lower_text(TextView(text).substr(3, 3));
          int month = 0;
          restore_constants(searched.list, searched.start);
          for (int place = 1; place <= 12 && month == 0; ++place) {
            if (compare_text(next_constant(searched.list), month_text.view()) == 0) month = place;
          }
          ASSERT_EQ(convert_date_number(text, searched.list, searched.start),
                    19900005 + month * 100)
              << "byte " << byte << " at " << at << ": \"" << text << '"';
        }
      }
    }
  }
}

// Only an item of the month text's own length can equal it: longer or shorter items
// sharing its first bytes are passed over, and a short month text finds a short item.
TEST(DateText, AMonthMatchesOnlyAnItemOfItsOwnLength) {
  constexpr std::string_view ITEMS[] = {"j",   "janu", "ja",  "jan", "",    "a",
                                        "feb", "mar",  "apr", "may", "jun", "jul"};
  ConstantList list{ITEMS};
  const DateCase cases[] = {
      {"05-jan-1990", " 19900405"}, {"05-ja", " 50305"},  // month text "ja", year text "5-ja"
      {"05-a", " 50605"},                                 // month text "a", year text "05-a"
      {"05-j", " 50105"},           {"05-xyz-1990", " 19900005"},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(convert_date_text(c.text, list, 0).view(), c.expected) << '"' << c.text << '"';
  }
}

// Day and year texts of plain digits, and the ones a blank, a sign or a point makes
// something else, read as parse_number reads them.
TEST(DateText, DayAndYearReadAsNumbersWhateverTheirForm) {
  ConstantList list{MARRIAGE_ITEMS};
  const DateCase cases[] = {
      {"99-dec-9999", " 99991299"}, {"00-jan-0001", " 10100"},   {"5 -jan-1990", " 19900105"},
      {"+5-jan-1990", " 19900105"}, {"05-jan- 199", " 1990105"}, {"05-jan-+199", " 1990105"},
      {"05-jan-1.25", " 12605"},    {"09-feb-0x12", " 209"},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(convert_date_text(c.text, list, 0).view(), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
