// The number form: whole numbers, fractions, the exponent form both ways, rounding to 16
// digits with ties to even, and error 6 for values that are not finite.
#include "values/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "support/thrown.h"

namespace {

struct Case {
  double value;
  const char* text;
};

void expect_forms(const Case* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(std::string(format_number(cases[i].value)), cases[i].text)
        << "value " << cases[i].value;
  }
}

TEST(NumberText, WholeNumbersBelow10To15AreExact) {
  const Case cases[] = {
      {0, " 0"},
      {-0.0, " 0"},
      {7, " 7"},
      {-3, "-3"},
      {150, " 150"},
      {100000, " 100000"},
      {19900105, " 19900105"},
      {2147483647, " 2147483647"},
      {-2147483648.0, "-2147483648"},
      {999999999999999, " 999999999999999"},
      {-123456789012345, "-123456789012345"},
      // Either side of 2^32.
      {4294967295.0, " 4294967295"},
      {-4294967295.0, "-4294967295"},
      {4294967296.0, " 4294967296"},
      {4294967295.5, " 4294967295.5"},
      {4294967294.5, " 4294967294.5"},
      {1e10, " 10000000000"},
  };
  expect_forms(cases, std::size(cases));
}

TEST(NumberText, SixteenDigitsFromTheExactValue) {
  const Case cases[] = {
      {1e15, " 1000000000000000"},
      {1234567890123456, " 1234567890123456"},
      // Ties go to the even digit.
      {1000000000000000.5, " 1000000000000000"},
      {1000000000000001.5, " 1000000000000002"},
      {123456789012345.25, " 123456789012345.2"},
      {123456789012345.75, " 123456789012345.8"},
      // 1e14 + 1/64: the sixteenth digit rounds away the fraction and the point goes.
      {100000000000000.015625, " 100000000000000"},
      {0.5, " .5"},
      {1.5, " 1.5"},
      {-0.25, "-.25"},
      {123.456, " 123.456"},
      {1.0 / 3, " .3333333333333333"},
      // 2/3 is 0.666666666666666629659... in binary: the digit after the sixteenth is 2.
      {2.0 / 3, " .6666666666666666"},
      {0.1, " .1"},
      // Single-precision values show their exact binary value to 16 digits.
      {static_cast<double>(0.1f), " .1000000014901161"},
  };
  expect_forms(cases, std::size(cases));
}

TEST(NumberText, ExponentFormHasThreeExponentDigits) {
  const Case cases[] = {
      {1e16, " 1E+016"},
      {2.5e20, " 2.5E+020"},
      {-1.5e-300, "-1.5E-300"},
      {1e-5, " 1E-005"},
      {0.05, " 5E-002"},
      {0.0123, " 1.23E-002"},
      {std::numeric_limits<double>::max(), " 1.797693134862316E+308"},
      {std::numeric_limits<double>::denorm_min(), " 4.940656458412465E-324"},
      // Just below 0.1 there is no fixed form: the digits do not round up to .1.
      {std::nextafter(0.1, 0.0), " 9.999999999999999E-002"},
      // The double nearest 10^-305 lies below it and its digits round up to the power.
      {1e-305, " 1E-305"},
  };
  expect_forms(cases, std::size(cases));
}

TEST(NumberText, ValuesThatAreNotFiniteAreError6) {
  const double values[] = {std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double value : values) {
    EXPECT_EQ(raised_error([value] { format_number(value); }), 6) << value;
  }
}

}  // namespace
