// show_records' values: the old numbers as their shortest decimals, the integers, and
// texts from code page 437 to UTF-8 as the screen shows them.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "program_run_fixture.h"
#include "values/value_text.h"
#include "tools/make_sample_files/old_single_encode.h"
#include "values/cp437_glyphs.h"

namespace {

std::string old_single(std::initializer_list<int> bytes) {
  std::string out;
  append_old_single_decimal(out, bytes_of(bytes));
  return out;
}

std::string text_of(std::string_view bytes) {
  std::string out;
  append_cp437_text(out, bytes);
  return out;
}

TEST(ShowValues, OldNumbersAreTheirShortestDecimals) {
  struct Case {
    std::initializer_list<int> bytes;
    const char* shown;
  } cases[] = {
      {{0x00, 0x00, 0x4C, 0x84, 0x20}, "12.75"},  // the fifth byte is not read
      {{0x00, 0x00, 0xE0, 0x82}, "-3.5"},
      {{0x00, 0x00, 0x00, 0x81}, "1"},
      {{0x00, 0x40, 0x1A, 0x8B}, "1234"},
      {{0x00, 0x00, 0x00, 0x80}, "0.5"},
      {{0xCD, 0xCC, 0x4C, 0x7D}, "0.1"},
      {{0x00, 0x00, 0x00, 0x00}, "0"},
      {{0x12, 0x34, 0xD6, 0x00}, "0"},  // exponent byte 0: 0 whatever the rest holds
      {{0xFF, 0xFF, 0xFF, 0x01}, "0"},  // so are 1 and 2
      {{0xFF, 0xFF, 0xFF, 0x02}, "0"},
      {{0x00, 0x24, 0x74, 0x94}, "1000000"},  // no exponent from 10^-6 to below 10^21
      {{0xA3, 0x79, 0x6B, 0x9B}, "123456792"},
      {{0x26, 0xD7, 0x58, 0xC6}, "999999949672133165056"},  // whole numbers in full
      {{0xBD, 0x37, 0x06, 0x6D}, "0.000001"},
      {{0xBC, 0x37, 0x06, 0x6D}, "9.999999e-07"},
      {{0x27, 0xD7, 0x58, 0xC6}, "1e+21"},
      {{0x00, 0x00, 0x00, 0x03}, "1.1754944e-38"},  // the smallest that is not 0
      {{0xFF, 0xFF, 0xFF, 0xFF}, "-1.7014117e+38"},
  };
  for (const Case& c : cases) EXPECT_EQ(old_single(c.bytes), c.shown);
}

TEST(ShowValues, EveryExponentAndSignReadsBackToTheSameSingle) {
  for (int exponent = 0; exponent < 256; ++exponent) {
    for (int high : {0x00, 0x2A, 0x7F, 0x80, 0xD5, 0xFF}) {
      std::string bytes = bytes_of({0x5A, 0xA5, high, exponent});
      std::string shown;
      append_old_single_decimal(shown, bytes);
      float read_back = -1;
      auto [end, error] = std::from_chars(shown.data(), shown.data() + shown.size(), read_back);
      ASSERT_EQ(error, std::errc()) << shown;
      ASSERT_EQ(end, shown.data() + shown.size()) << shown;
      if (exponent < 3) {
        ASSERT_EQ(shown, "0");
        continue;
      }
      std::uint32_t bits = std::bit_cast<std::uint32_t>(read_back);
      ASSERT_EQ(bits >> 31, static_cast<std::uint32_t>(high) >> 7) << shown;
      ASSERT_EQ((bits >> 23) & 0xFF, static_cast<std::uint32_t>(exponent - 2)) << shown;
      ASSERT_EQ(bits & 0x7FFFFF, ((high & 0x7Fu) << 16) | 0xA55Au) << shown;
    }
  }
}

// Whole numbers take a quicker way than the fixed form of std::to_chars; it must give the
// same digits.
TEST(ShowValues, WholeNumbersAreWrittenAsTheFixedFormWritesThem) {
  auto check = [](float value) {
    OldSingleBytes bytes = encode_old_single(value).value();
    std::string shown;
    append_old_single_decimal(shown, std::string(bytes.begin(), bytes.end()));
    char fixed[64];
    char* end = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed).ptr;
    ASSERT_EQ(shown, std::string(fixed, end)) << value;
  };
  for (int whole = -100000; whole <= 100000; ++whole) check(static_cast<float>(whole));
  for (float edge = 16777216.0f; edge > 16776000.0f; edge = std::nextafter(edge, 0.0f)) {
    check(edge);
    check(-edge);
  }
  for (float big : {16777218.0f, 33554432.0f, 1e9f, -123456792.0f}) check(big);
}

TEST(ShowValues, IntegersAreWholeNumbers) {
  std::string out;
  append_int16_decimal(out, bytes_of({0xFE, 0xFF}));
  out += ' ';
  append_int16_decimal(out, bytes_of({0x00, 0x80}));
  out += ' ';
  append_int32_decimal(out, bytes_of({0xC9, 0xA6, 0x2F, 0x01}));
  out += ' ';
  append_int32_decimal(out, bytes_of({0x00, 0x00, 0x00, 0x80}));
  EXPECT_EQ(out, "-2 -32768 19900105 -2147483648");
}

TEST(ShowValues, TextsShowAsTheScreenDoesButCode255) {
  struct Case {
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"ANNA" + spaces(16), "ANNA"},
      {"  05-jan-1990", "  05-jan-1990"},  // leading blanks stay
      {zeros(20), ""},
      {"AB" + zeros(3) + "C" + zeros(2) + " ", "ABC"},
      {bytes_of({0x01, 0x07, 0x0A, 0x0D, 0x1B, 0x1F, 0x7F}),
       "\u263A\u2022\u25D9\u266A\u2190\u25BC\u2302"},
      {bytes_of({0x81, 0x9A, 0xE1, 0xCD, 0xB0}), "\u00FC\u00DC\u00DF\u2550\u2591"},
      // 255 is a no-break space: never a trailing blank
      {"AB" + bytes_of({0xFF, 0xFF}), "AB\u00A0\u00A0"},
      {"A" + bytes_of({0xFF}) + "B " + bytes_of({0xFF}) + "  ", "A\u00A0B \u00A0"},
      {"\"a,b\\c\"", "\"a,b\\c\""},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.bytes), c.shown) << c.bytes;
}

TEST(ShowValues, TextsAppendToWhatIsThere) {
  std::string out = "x  ";
  append_cp437_text(out, "   ");
  EXPECT_EQ(out, "x  ");  // only the text's own trailing blanks go
}

// The plain rule of the old numbers' form, without the quicker ways: the shortest digits
// of std::to_chars, fixed from 10^-6 to below 10^21.
std::string plain_decimal(float value) {
  char digits[64];
  float magnitude = std::fabs(value);
  bool plain = value == 0 || (magnitude >= 1e-6f && magnitude < 1e21f);
  if (value == 0) return "0";
  std::chars_format form = plain ? std::chars_format::fixed : std::chars_format::scientific;
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value, form).ptr);
}

std::string shown_decimal(float value) {
  OldSingleBytes bytes = encode_old_single(value).value();
  std::string shown;
  append_old_single_decimal(shown, std::string(bytes.begin(), bytes.end()));
  return shown;
}

// Halves and quarters take a quicker way below 2^16; every one of them, those on either
// side of the limit, and random singles give the plain rule's digits.
TEST(ShowValues, QuickFractionsAreTheShortestDecimals) {
  for (int quarters = -(1 << 19); quarters <= (1 << 19); quarters += 1) {
    float value = static_cast<float>(quarters) / 4.0f;
    ASSERT_EQ(shown_decimal(value), plain_decimal(value)) << quarters;
  }
  for (float edge : {65536.0f, 65535.75f, 65535.5f, 2097152.25f, 4194304.5f}) {
    for (float near = edge, n = 0; n < 64; ++n, near = std::nextafter(near, 0.0f)) {
      ASSERT_EQ(shown_decimal(near), plain_decimal(near)) << near;
      ASSERT_EQ(shown_decimal(-near), plain_decimal(-near)) << near;
    }
  }
  std::mt19937 random(29);
  for (int i = 0; i < 200000; ++i) {
    float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!encode_old_single(value)) continue;
    ASSERT_EQ(shown_decimal(value), plain_decimal(value)) << value;
  }
}

// The text writer's plain rule: each byte's form from the code page table, one at a time.
std::string plain_text(std::string_view bytes, TextEscape escape) {
  std::size_t end = bytes.size();
  while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) --end;
  std::string text;
  for (char c : bytes.substr(0, end)) {
    if (c == '\0') continue;
    if (escape == TextEscape::JSON && (c == '"' || c == '\\')) text += '\\';
    if (escape == TextEscape::SQL && c == '\'') text += '\'';
    append_utf8(text, cp437_character(static_cast<std::uint8_t>(c)));
  }
  return text;
}

// Eight bytes at a time where they are plain: random texts of every width, with the
// bytes that are not plain (escaped ones, quotes of CSV, controls, code 127 and above,
// blanks and zero bytes) at every place, give what one byte at a time gives.
TEST(ShowValues, TextsWrittenEightBytesAtATimeAreThoseOfOneByteAtATime) {
  static constexpr char ODD_BYTES[] = "\"\\',\x00 \x01\x1f\x7f\x80\xff~ A";
  constexpr std::string_view ODD(ODD_BYTES, sizeof ODD_BYTES - 1);
  std::mt19937 random(28);
  for (int i = 0; i < 100000; ++i) {
    std::size_t width = 1 + random() % 48;
    std::string bytes(width, 'x');
    for (char& c : bytes) {
      c = random() % 4 == 0 ? ODD[random() % ODD.size()] : static_cast<char>('a' + random() % 26);
    }
    // Blanks or zero bytes after the text, as many as the field leaves.
    for (std::size_t tail = random() % (width + 1); tail > 0; --tail) {
      bytes[width - tail] = random() % 5 == 0 ? '\0' : ' ';
    }
    for (TextEscape escape : {TextEscape::NONE, TextEscape::JSON, TextEscape::SQL}) {
      std::string out(width * 4 + 8, '?');
      bool quoted = false;
      char* end = write_cp437_text(out.data(), bytes, byte_forms(escape), quoted);
      std::string expected = plain_text(bytes, escape);
      ASSERT_EQ(std::string(out.data(), end), expected) << bytes;
      if (escape != TextEscape::NONE) continue;  // only CSV cells go in quotes
      ASSERT_EQ(quoted, expected.find_first_of(",\"") != std::string::npos) << bytes;
    }
  }
}

}  // namespace
