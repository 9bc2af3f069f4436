// Value encodings: old singles, rounding to integers, integer bytes, floors, single
// stores and the reading of numbers from texts.
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "support/bytes.h"
#include "support/thrown.h"
#include "values/value_encodings.h"

namespace {

// The last of the four bytes is the exponent, and the top bit of the third is the sign. For 00 00
// 20 84 the exponent is 0x84 = 132 and the mantissa 0x200000 is a quarter of 2^23, so the value is
// 1.25 * 2^(132 - 129) = 10.
TEST(Values, DecodeOldSingleExamples) {
  struct Case {
    std::string bytes;
    float expected;
  } cases[] = {
      {bytes_of({0x00, 0x00, 0x00, 0x00}), 0.0f},
      {bytes_of({0x00, 0x00, 0x00, 0x81}), 1.0f},
      {bytes_of({0x00, 0x00, 0x80, 0x81}), -1.0f},
      {bytes_of({0x00, 0x00, 0x00, 0x80}), 0.5f},
      {bytes_of({0x00, 0x00, 0x20, 0x84}), 10.0f},
      {bytes_of({0x00, 0x00, 0xA0, 0x84}), -10.0f},
      {bytes_of({0x12, 0x34, 0x56, 0x02}), 0.0f},  // exponent bytes 0 to 2 read as 0
      {bytes_of({0xFF, 0xFF, 0xFF, 0x01}), 0.0f},
      {bytes_of({0x00, 0x00, 0x00, 0x03}), FLT_MIN},          // the smallest that is not 0
      {bytes_of({0xFF, 0xFF, 0x7F, 0xFF}), 0x1.fffffep126f},  // the largest
      {bytes_of({0x01, 0x00, 0x00, 0x81}), 1.0f + 0x1p-23f},  // low byte first
      {bytes_of({0x00, 0x00, 0x00, 0x81, 0xEE}), 1.0f},       // the fifth byte is ignored
      {bytes_of({0x00, 0x00, 0x00, 0x81, 0x00, 0x7F}), 1.0f},
  };
  for (const Case& c : cases) {
    float value = decode_old_single(c.bytes);
    EXPECT_EQ(value, c.expected) << "bytes of length " << c.bytes.size();
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of a zero needs a check of its own.
    EXPECT_FALSE(std::signbit(value) && value == 0.0f) << "zero comes out positive";
  }
}

// Every exponent byte, both signs and a spread of mantissas, against a construction
// of the value from its parts.
TEST(Values, DecodeOldSingleAgreesWithTheValueOfItsParts) {
  // The fixed seed gives the same mantissas on every run, so a failure can be repeated.
  std::mt19937 random(1990);
  for (int exponent = 0; exponent < 256; ++exponent) {
    for (int sign = 0; sign < 2; ++sign) {
      for (int sample = 0; sample < 600; ++sample) {
        // The first four samples are 0, one third, two thirds and the whole of 0x7FFFFF, so both
        // ends of the mantissa range are met for each exponent and sign; the other samples are
        // random.
        std::uint32_t m = sample < 4
                              ? std::uint32_t{0x7FFFFFu} * static_cast<std::uint32_t>(sample) / 3
                              : random() & 0x7FFFFFu;
        // The sign shares the third byte with the upper seven bits of the mantissa, and the
        // leading 1 of the mantissa is not stored.
        std::string bytes = bytes_of({static_cast<int>(m & 0xFF), static_cast<int>((m >> 8) & 0xFF),
                                      static_cast<int>((m >> 16) | (sign << 7)), exponent});
        // Exponent 3 gives 2^-126, the smallest normal single, and anything below it reads as 0.
        // The 24 significant bits fit a double, so the comparison can be exact.
        double expected =
            exponent < 3 ? 0.0 : (sign ? -1.0 : 1.0) * std::ldexp(1.0 + m / 0x1p23, exponent - 129);
        ASSERT_EQ(static_cast<double>(decode_old_single(bytes)), expected)
            << "exponent " << exponent << " sign " << sign << " mantissa " << m;
      }
    }
  }
}

TEST(Values, DecodeOldSingleOfFewerThanFourBytesIsError5) {
  EXPECT_EQ(raised_error([] { decode_old_single(bytes_of({0x00, 0x00, 0x81})); }), 5);
  EXPECT_EQ(raised_error([] { decode_old_single(""); }), 5);
}

struct RoundCase {
  double value;
  std::int32_t expected;  // ignored when overflowing
  bool overflows;
};

TEST(Values, ToInt16RoundsHalvesToEvenAndRaises6OutOfRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  RoundCase cases[] = {
      {0.5, 0, false},         {1.5, 2, false},           {2.5, 2, false},
      {-2.5, -2, false},       {-0.5, 0, false},          {0.49999999999999994, 0, false},
      {3.7, 4, false},         {-3.7, -4, false},         {32766.5, 32766, false},
      {32767.4, 32767, false}, {32767.5, 0, true},        {-32768.5, -32768, false},
      {-32768.6, 0, true},     {-32767.5, -32768, false}, {65536.0, 0, true},
      {inf, 0, true},          {-inf, 0, true},           {nan, 0, true},
  };
  for (const RoundCase& c : cases) {
    // No case expects 1, so a result that was never assigned cannot pass for a right one.
    std::int16_t result = 1;
    int pending = pending_error_of([&] { result = to_int16(c.value); });
    EXPECT_EQ(pending, c.overflows ? 6 : 0) << c.value;
    // After an overflow only the error number is checked here, not the value that came back.
    if (!c.overflows) {
      EXPECT_EQ(result, c.expected) << c.value;
    }
  }
}

// A whole number needs no rounding: whole_to_int16 gives what to_int16 gives, in range
// and out of it.
TEST(Values, WholeToInt16IsToInt16OfTheSameNumber) {
  for (int value = -40000; value <= 40000; value += 7) {
    // Steps of 7 from -40000 pass over -32768, 32767 and 32768, so the edges are put in by hand
    // beside each value.
    for (int whole : {value, -32769, -32768, 32767, 32768}) {
      // The two start values differ, so the comparison also fails if neither call gives a value.
      // Out of range, both must therefore still return, and return the same number.
      std::int16_t rounded = 1;
      std::int16_t kept = 2;
      int rounded_error = pending_error_of([&] { rounded = to_int16(whole); });
      int kept_error = pending_error_of([&] { kept = whole_to_int16(whole); });
      ASSERT_EQ(kept, rounded) << whole;
      ASSERT_EQ(kept_error, rounded_error) << whole;
    }
  }
}

// The edges follow the same tie rule: 2147483647.5 would go to the even 2147483648 and overflows,
// while -2147483648.5 goes to the even -2147483648, which fits. That lowest value is written as
// -2147483647 - 1 because 2147483648 does not fit an int.
TEST(Values, ToInt32RoundsHalvesToEvenAndRaises6OutOfRange) {
  RoundCase cases[] = {
      {2.5, 2, false},
      {-1.5, -2, false},
      {19900105.0, 19900105, false},
      {2147483646.5, 2147483646, false},
      {2147483647.4, 2147483647, false},
      {2147483647.5, 0, true},
      {-2147483648.5, -2147483647 - 1, false},
      {-2147483648.6, 0, true},
      {3e9, 0, true},
  };
  for (const RoundCase& c : cases) {
    std::int32_t result = 1;
    int pending = pending_error_of([&] { result = to_int32(c.value); });
    EXPECT_EQ(pending, c.overflows ? 6 : 0) << c.value;
    if (!c.overflows) {
      EXPECT_EQ(result, c.expected) << c.value;
    }
  }
}

// Rounding must not depend on the rounding mode: random values, halves among them, round
// as the C library rounds them to nearest, whichever mode is in force.
TEST(Values, ToInt32RoundsAsTheLibraryInEveryRoundingMode) {
  std::mt19937_64 random(52);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    // The remainder runs from 0 to 4294967294, so the whole part lies between -2147483647 and
    // 2147483647.
    double whole =
        static_cast<double>(static_cast<std::int64_t>(random() % 4294967295u) - 2147483647);
    double fractions[] = {0.5,
                          -0.5,
                          0.25,
                          0.75,
                          0.4999999999,
                          0.5000000001,
                          static_cast<double>(random() % 1000) / 1000};
    // The fractions are taken in turn, so exact halves, near halves and random thousandths each
    // make up about a seventh of the values.
    values.push_back(whole + fractions[i % std::size(fractions)]);
  }
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    for (double value : values) {
      // nearbyint follows the rounding mode in force, so the mode has to be nearest before the
      // expected value is formed.
      std::fesetround(FE_TONEAREST);
      double expected = std::nearbyint(value);
      // A fraction can push a value at the edge out of range, as 2147483647 + 0.5 does; such
      // values would raise an error and are left to the test above.
      if (expected < -2147483648.0 || expected > 2147483647.0) continue;
      std::fesetround(mode);
      std::int32_t result = to_int32(value);
      // The mode goes back before the assertion, because a failing ASSERT leaves the test at once
      // and would otherwise hand the changed mode on to later tests.
      std::fesetround(FE_TONEAREST);
      ASSERT_EQ(result, static_cast<std::int32_t>(expected)) << value << " in mode " << mode;
    }
  }
}

TEST(Values, AnEarlierPendingErrorStays) {
  // Alone, to_int16(1e6) would leave error 6 pending; with 11 already pending, the first error is
  // the one that is kept.
  EXPECT_EQ(pending_error_of([] {
              raise_numeric_error(11);
              to_int16(1e6);
            }),
            11);
}

// Negative numbers are in two's complement, so -2 is 0xFFFE and is stored as FE FF. 19900105 is
// 0x012FA6C9 and comes out as C9 A6 2F 01.
TEST(Values, EncodesIntegersLowByteFirst) {
  EXPECT_EQ(encode_int16(1).view(), bytes_of({0x01, 0x00}));
  EXPECT_EQ(encode_int16(-1).view(), bytes_of({0xFF, 0xFF}));
  EXPECT_EQ(encode_int16(-2).view(), bytes_of({0xFE, 0xFF}));
  EXPECT_EQ(encode_int16(-32768).view(), bytes_of({0x00, 0x80}));
  EXPECT_EQ(encode_int16(0x1234).view(), bytes_of({0x34, 0x12}));
  EXPECT_EQ(encode_int32(0).view(), bytes_of({0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(encode_int32(258).view(), bytes_of({0x02, 0x01, 0x00, 0x00}));
  EXPECT_EQ(encode_int32(-1).view(), bytes_of({0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(encode_int32(19900105).view(), bytes_of({0xC9, 0xA6, 0x2F, 0x01}));
  EXPECT_EQ(encode_int32(-2147483648.0).view(), bytes_of({0x00, 0x00, 0x00, 0x80}));
  EXPECT_EQ(encode_int32(2.5).view(), bytes_of({0x02, 0x00, 0x00, 0x00}));  // rounded first
}

TEST(Values, DecodesIntegersLowByteFirst) {
  EXPECT_EQ(decode_int16(bytes_of({0xD2, 0x04})), 1234);
  EXPECT_EQ(decode_int16(bytes_of({0xFF, 0xFF})), -1);
  EXPECT_EQ(decode_int16(bytes_of({0x00, 0x80})), -32768);
  EXPECT_EQ(decode_int16(bytes_of({0xFF, 0x7F, 0x55})), 32767);  // only the first 2 bytes
  EXPECT_EQ(decode_int32(bytes_of({0xC9, 0xA6, 0x2F, 0x01})), 19900105);
  EXPECT_EQ(decode_int32(bytes_of({0x00, 0x00, 0x00, 0x80})), -2147483647 - 1);
  EXPECT_EQ(decode_int32(bytes_of({0xFF, 0xFF, 0xFF, 0x7F})), 2147483647);
  // Every 16-bit value comes back from its own bytes.
  for (int value = -32768; value <= 32767; ++value) {
    // The loop counts in an int because a 16-bit counter could not go past 32767 to end it.
    auto v = static_cast<std::int16_t>(value);
    ASSERT_EQ(decode_int16(int16_bytes(v).view()), v);
  }
}

TEST(Values, EncodeInt32OutOfRangeRaises6) {
  EXPECT_EQ(pending_error_of([] { encode_int32(2147483648.0); }), 6);
}

// The floor goes down, not toward zero: -0.5 gives -1 where cutting would give 0. 1e20 is larger
// than any 64-bit integer, so a way through such an integer would fail here.
TEST(Values, FloorValue) {
  struct {
    double value, expected;
  } cases[] = {{3.7, 3}, {3, 3}, {-0.5, -1}, {-2.5, -3}, {-0.0001, -1}, {1e20, 1e20}, {0.9999, 0}};
  for (auto c : cases) EXPECT_EQ(floor_value(c.value), c.expected) << c.value;
}

TEST(Values, StoreSingleRaises6OnlyAboveTheSingleRange) {
  // Halfway between FLT_MAX, which is 2^128 - 2^104, and 2^128. The tie goes to the even
  // neighbour, which is 2^128 and no single, so this is the lowest value that overflows; 2^80 less
  // still rounds down to FLT_MAX.
  const double just_rounds_to_infinity = 0x1p128 - 0x1p103;  // a tie that goes up
  struct {
    double value;
    float expected;
    bool overflows;
  } cases[] = {
      {3.4e38, 3.4e38f, false},
      {static_cast<double>(FLT_MAX), FLT_MAX, false},
      {just_rounds_to_infinity - 0x1p80, FLT_MAX, false},
      {just_rounds_to_infinity, 0, true},
      {3.5e38, 0, true},
      {-1e39, 0, true},
      {std::numeric_limits<double>::infinity(), 0, true},
      {1e-40, 1e-40f, false},  // denormal, silently
      {-1e-50, -0.0f, false},  // too small: made 0, silently
      {19900105.0, 19900104.0f, false},
  };
  // Above 2^24 singles lie 2 apart, so 19900105 is a tie between 19900104 and 19900106 and goes to
  // the even mantissa of the lower one. Losing digits this way raises nothing.
  for (auto c : cases) {
    float result = 1;
    int pending = pending_error_of([&] { result = store_single(c.value); });
    EXPECT_EQ(pending, c.overflows ? 6 : 0) << c.value;
    if (!c.overflows) {
      EXPECT_EQ(result, c.expected) << c.value;
    }
  }
}

// Reading stops at the first byte that cannot continue the number, but an e or d begun without
// digits after it makes the whole result 0: "12abc" is 12, "3days" is 0. The limit of 306 applies
// to the exponent less the count of fraction digits, so "1e307" is 0 while "0.1e307" is 1e306.
// After & the digits form a 16-bit pattern, so &HFFFF is -1 and &H10000, which needs 17 bits, is
// 0.
TEST(Values, ParseNumber) {
  // Leading zeros count as digits: this text has 20 and is refused, while the next has exactly 18
  // and reads as 1.
  const std::string zeros19 = std::string(19, '0') + "1";
  const std::string zeros17 = std::string(17, '0') + "1";
  struct {
    std::string text;
    double expected;
  } cases[] = {
      {"", 0},
      {"  -7", -7},
      {"12abc", 12},
      {"1 2", 1},
      {".5", 0.5},
      {"5.", 5},
      {"1.2.3", 1.2},
      {"1e3", 1000},
      {"2d2", 200},
      {"1E+2", 100},
      {"5D-1", 0.5},
      {"1e", 0},
      {"1e+", 0},
      {"3days", 0},
      {"+ 5", 0},
      {"+5", 5},
      {"+-5", 0},
      {"--5", 0},
      {"0x10", 0},
      {".", 0},
      {"-", 0},
      {".e5", 0},
      {"\t\n 42", 42},
      {"\r42", 0},  // only blanks, tabs and line feeds are skipped
      {"4 2", 4},
      {std::string("7\0"
                   "8",
                   3),
       7},
      {zeros19, 0},  // more than 18 digits
      {zeros17, 1},
      {"123456789012345678", 123456789012345678.0},
      {"1234567890123456789", 0},
      {"12345678901234567.8", 12345678901234567.8},
      {"12345678901234567.89", 0},               // leading and fraction digits count alike
      {"9007199254740993", 9007199254740992.0},  // a tie between two doubles
      {"0.1", 0.1},
      {"1e306", 1e306},
      {"1e307", 0},
      {"0.1e307", 1e306},
      {"1e-306", 1e-306},
      {"1e-307", 0},
      {"10e-307", 0},
      {"1e324", 0},
      {"1e325", 0},
      {"1e0000000000000003", 1000},
      {"17976931348623157e292", 1.7976931348623157e308},
      {"-123456789012345678e-300", -123456789012345678e-300},
      {"&h1f", 31},
      {"&H1F", 31},
      {"&17", 15},
      {"&o17", 15},
      {"&Q17", 15},
      {"&b101", 5},
      {"&B102", 2},
      {"&HFFFF", -1},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&H10000", 0},
      {"&H0000FFFF", -1},
      {"&177777", -1},
      {"&200000", 0},
      {"&HFG", 15},
      {"&", 0},
      {"&H", 0},
      {"&8", 0},
      {"&H-1", 0},
      {"& 17", 0},
      {"  &h10", 16},
      {"-&h10", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_number(c.text), c.expected) << '"' << c.text << '"';
}

// Runs of digits on both sides of what a double holds exactly and of the 18 digits read
// at most, and digits that a point, an exponent or another byte continues.
TEST(Values, ParseNumberOfDigitsAtTheEdgesOfTheirLimits) {
  // Fifteen digits always fit a double exactly; sixteen and more may need rounding, and a
  // nineteenth makes the result 0.
  struct {
    std::string text;
    double expected;
  } cases[] = {
      {"999999999999999", 999999999999999.0},      // 15 digits
      {"9999999999999999", 9999999999999999.0},    // 16
      {"1234567890123456789", 0},                  // 19: too many digits
      {"-000000000000000000", 0},                  // 18 zeros
      {"000000000000000123", 123},                 // 18 digits, leading zeros counted
      {"0000000000000000123", 0},                  // 19
      {"123456789012345.5", 123456789012345.5},    // a point after 15 digits
      {"123456789012345e2", 12345678901234500.0},  // an exponent after 15 digits
      {"12d", 0},
      {"12D1", 120},
      {"12-", 12},
      {"12+3", 12},
      {"007", 7},
      {" -19900105", -19900105},
      {"+19900105", 19900105},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_number(c.text), c.expected) << '"' << c.text << '"';
  // The table cannot tell -0 from 0, so the sign is looked at here. It is kept when a digit was
  // read and dropped for a lone minus.
  EXPECT_TRUE(std::signbit(parse_number("-0")));
  EXPECT_TRUE(std::signbit(parse_number("-0.")));
  EXPECT_FALSE(std::signbit(parse_number("-")));

  // A point after the digits, with no digit after it, changes nothing.
  std::mt19937_64 random(15);
  for (int i = 0; i < 20000; ++i) {
    // The random shift spreads the numbers over lengths from 1 to 20 digits, so texts beyond the
    // limit of 18 are compared too.
    std::string digits = std::to_string(random() >> (random() % 64));
    std::string sign = i % 3 == 0 ? "-" : i % 3 == 1 ? "+" : "";
    std::string text = std::string(static_cast<std::size_t>(i % 3), ' ') + sign + digits;
    ASSERT_EQ(parse_number(text), parse_number(text + ".")) << text;
    // The same must hold when a byte that ends the number follows, with the point or without it.
    ASSERT_EQ(parse_number(text + "x"), parse_number(text + ".x")) << text;
  }
}

TEST(Values, ParseNumberOverflowGivesAValueThatCannotBeStored) {
  // 18 digits and an exponent of 306 keep within both limits, yet the value is near 1e324 and
  // beyond any double, so it becomes infinity instead of the 0 given for a broken limit.
  double huge = parse_number("999999999999999999e306");
  EXPECT_TRUE(std::isinf(huge));
  EXPECT_EQ(pending_error_of([&] { store_single(huge); }), 6);
  // 4e38 is an ordinary double but lies above the largest single, about 3.4e38, so the error comes
  // from the store and not from the reading.
  EXPECT_EQ(pending_error_of([] { store_single(parse_number("4e38")); }), 6);
}

// Random digit strings and exponents read the same as the C library reads them, within
// the exponent limits.
TEST(Values, ParseNumberIsCorrectlyRounded) {
  std::mt19937_64 random(105);
  for (int i = 0; i < 20000; ++i) {
    // The remainder is below 10^18, so the text never has more than 18 digits.
    std::string text = std::to_string(random() % 1000000000000000000ull);
    // The point may fall before the first digit or after the last, hence the + 1.
    int point = static_cast<int>(random() % (text.size() + 1));
    text.insert(static_cast<std::size_t>(point), ".");
    int exponent = static_cast<int>(random() % 601) - 300;
    text += "e" + std::to_string(exponent);
    // This is the exponent less the number of fraction digits. For "12.345e10" the point is at 2
    // and the e at 6, so it is 10 - 6 + 2 + 1 = 7, as 12345 * 10^7 is the same number.
    int effective = exponent - static_cast<int>(text.find('e')) + point + 1;
    // Only the negative side can pass the limit, since the written exponent is at most 300 and
    // fraction digits lower it: -300 with 10 of them is -310 and must read as 0.
    double expected = std::abs(effective) > 306 ? 0.0 : std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(parse_number(text), expected) << text;
  }
}

}  // namespace
