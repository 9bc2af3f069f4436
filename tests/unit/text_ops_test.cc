// The text operations: parts of texts, joining, comparing, codes, lowering capitals and
// the constant list, with the errors for counts, positions and codes out of range.
#include "values/text_ops.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/thrown.h"
#include "values/constant_list.h"

namespace {

// Positions count from 1: in the 11 characters of "05-JAN-1990", position 4 with count 3 gives
// "JAN". A count beyond what is left is cut short, so position 11 gives only "0", and position 12,
// just past the end, gives an empty text instead of an error.
TEST(TextOps, Parts) {
  const std::string date = "05-JAN-1990";
  struct {
    std::string got, expected;
  } cases[] = {
      {left_text("abcde", 8).view().data(), "abcde"},
      {std::string(left_text("abcde", 0)), ""},
      {std::string(left_text("abcde", 2)), "ab"},
      {std::string(left_text("", 3)), ""},
      {std::string(right_text("abcde", 2)), "de"},
      {std::string(right_text("abcde", 9)), "abcde"},
      {std::string(right_text("abcde", 0)), ""},
      {std::string(right_text("", 1)), ""},
      {std::string(mid_text(date, 4, 3)), "JAN"},
      {std::string(mid_text(date, 12, 3)), ""},
      {std::string(mid_text(date, 11, 3)), "0"},
      {std::string(mid_text(date, 1, 0)), ""},
      {std::string(mid_text("abcde", 4, 3)), "de"},
      {std::string(mid_text("abcde", 1, 32767)), "abcde"},
      {std::string(mid_text("", 1, 1)), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(text_length(""), 0);
  // The explicit length is needed because a string_view made from the bare literal would stop at
  // the zero byte and hold only "a".
  EXPECT_EQ(text_length(std::string_view("a\0b", 3)), 3);
}

TEST(TextOps, CodesAndRepeats) {
  EXPECT_EQ(char_text(201).view(), "\xC9");
  EXPECT_EQ(char_text(0).view(), std::string_view("\0", 1));
  EXPECT_EQ(repeat_char(60, 205).view(), std::string(60, '\xCD'));
  EXPECT_EQ(repeat_char(0, 65).view(), "");
}

TEST(TextOps, OutOfRangeArgumentsAreError5) {
  // Each lambda has its own type, so std::function gives the array one element type. Arguments are
  // checked even where the result would be empty: mid_text("", -5, 0) and repeat_char(0, -1) both
  // raise 5.
  const std::function<void()> calls[] = {
      [] { left_text("abcde", -1); },   [] { right_text("abcde", -1); },
      [] { mid_text("abcde", 1, -1); }, [] { mid_text("abcde", 0, 1); },
      [] { mid_text("", -5, 0); },      [] { char_text(-1); },
      [] { char_text(256); },           [] { repeat_char(-1, 32); },
      [] { repeat_char(1, 256); },      [] { repeat_char(0, -1); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    EXPECT_EQ(raised_error(calls[i]), 5) << "call " << i;
  }
}

TEST(TextOps, ConcatUpToTheLongestText) {
  EXPECT_EQ(concat_text("ab", std::string_view("\0c", 2)).view(), std::string_view("ab\0c", 4));
  const std::string longest(MAX_TEXT_LENGTH, 'x');
  // A result of 0 means nothing was raised. Adding nothing to 32767 characters still fits; one
  // more makes 32768 and raises 15, on whichever side the long text stands.
  EXPECT_EQ(raised_error([&] { EXPECT_EQ(concat_text(longest, "").length(), 32767); }), 0);
  EXPECT_EQ(raised_error([&] { EXPECT_EQ(concat_text("", longest).length(), 32767); }), 0);
  EXPECT_EQ(raised_error([&] { concat_text(longest, "y"); }), 15);
  EXPECT_EQ(raised_error([&] { concat_text("y", longest); }), 15);
}

TEST(TextOps, CompareUnsignedBytesWithAPrefixBelow) {
  struct {
    std::string_view a, b;
    int order;
  } cases[] = {
      {"", "", 0},
      {" ", "", 1},
      {"jan", "jan", 0},
      {"jan", "jan ", -1},
      {"Jan", "jan", -1},
      {"\x80", "\x7F", 1},  // bytes compare as 0..255
      {"\xFF", "a", 1},
      {std::string_view("a\0", 2), "a", 1},
      {std::string_view("a\0b", 3), std::string_view("a\0c", 3), -1},
  };
  for (const auto& c : cases) {
    // The result must be exactly -1, 0 or 1, not merely have the right sign, so the swapped pair
    // can be checked against the negated order.
    EXPECT_EQ(compare_text(c.a, c.b), c.order) << '"' << c.a << "\" vs \"" << c.b << '"';
    EXPECT_EQ(compare_text(c.b, c.a), -c.order);
  }
}

// Every byte value: only A-Z and the seven accented capitals change.
TEST(TextOps, LowerTextChangesOnlyItsTableOfCapitals) {
  // The literals are split because a hex escape takes in every hex digit that follows it: "\x8EA"
  // would be read as one escape, not as byte 0x8E and the letter A.
  EXPECT_EQ(lower_text("\x8E"
                       "A"
                       "\x92")
                .view(),
            "\x84"
            "a"
            "\x92");
  std::array<int, 256> expected{};
  for (int b = 0; b < 256; ++b) expected[b] = b >= 'A' && b <= 'Z' ? b + 32 : b;
  expected[142] = 132;
  expected[153] = 148;
  expected[154] = 129;
  expected[144] = 130;
  expected[165] = 164;
  expected[143] = 134;
  expected[128] = 135;
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  Text lowered = lower_text(every_byte);
  // This has to stop the test on failure, since the loop below reads all 256 positions. Position
  // and original byte value are the same number here.
  ASSERT_EQ(lowered.length(), 256);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(lowered.at(b), expected[b]) << "byte " << b;
}

// Two equal runs of 13 items, at positions 0 to 12 and 13 to 25, so position 13 is the second
// "jan" and 25 the last "000".
constexpr std::string_view PERSON_ITEMS[] = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec", "000",
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec", "000"};

TEST(TextOps, ConstantListReadsInOrderFromWhereItWasRestored) {
  ConstantList list{PERSON_ITEMS};
  EXPECT_EQ(read_constant(list).view(), "jan");
  EXPECT_EQ(read_constant(list).view(), "feb");
  restore_constants(list, 13);
  EXPECT_EQ(read_constant(list).view(), "jan");
  restore_constants(list, 12);
  EXPECT_EQ(read_constant(list).view(), "000");
  restore_constants(list, 0);
  EXPECT_EQ(read_constant(list).view(), "jan");
}

TEST(TextOps, ReadingPastTheLastConstantIsError4) {
  EXPECT_EQ(raised_error([] {
              ConstantList list{PERSON_ITEMS};
              restore_constants(list, 25);
              EXPECT_EQ(read_constant(list).view(), "000");
              read_constant(list);
            }),
            4);
}

// find_short_constant reads the list as a loop of next_constant and comparisons would:
// the same place, the same read position after it and error 4 where that loop runs out,
// over lists with repeated, empty and longer items and starts on either side of them.
// The texts are of few letters, so that items equal to them or to their starts are
// frequent, with zero bytes among them and any byte 0-255 in a third of the places: a
// key that took a shorter text for one with zero bytes after it would show.
TEST(TextOps, FindShortConstantIsTheLoopOfReadsAndComparisons) {
  std::mt19937 random(5);
  const std::string letters("a\0\xe9", 3);
  auto random_text = [&](std::size_t most) {
    std::string text(random() % (most + 1), ' ');
    for (char& c : text) {
      c = random() % 3 == 0 ? static_cast<char>(random() % 256) : letters[random() % 3];
    }
    return text;
  };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> texts(random() % 16);
    for (std::string& text : texts) text = random_text(4);
    std::vector<std::string_view> items(texts.begin(), texts.end());
    const std::string wanted = random_text(3);
    const int start = static_cast<int>(random() % 20) - 2;
    const int count = 1 + static_cast<int>(random() % 12);

    ConstantList looped{items};
    int looped_place = 0;
    int looped_error = raised_error([&] {
      restore_constants(looped, start);
      for (int place = 1; place <= count && looped_place == 0; ++place) {
        if (compare_text(next_constant(looped), wanted) == 0) looped_place = place;
      }
    });
    ConstantList found{items};
    int found_place = 0;
    int found_error = raised_error([&] {
      restore_constants(found, start);
      found_place = find_short_constant(found, wanted, count);
    });
    SCOPED_TRACE(testing::Message() << "round " << round);
    ASSERT_EQ(found_error, looped_error);
    if (found_error == 0) {
      ASSERT_EQ(found_place, looped_place);
    }
    ASSERT_EQ(found.read_position, looped.read_position);
  }
}

}  // namespace
