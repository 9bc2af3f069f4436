// show_records reads back what the encoders wrote: random records of each layout, built
// field by field with the sample generator's number and date encoders and the programs'
// integer encoders, come back from the file as the same values.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "show/record_source.h"
#include "show/shown_layout.h"
#include "support/temp_dir.h"
#include "tools/make_sample_files/old_single_encode.h"
#include "tools/make_sample_files/sample_random.h"
#include "tools/make_sample_files/sample_records.h"
#include "values/cp437_glyphs.h"
#include "values/value_encodings.h"

namespace {

constexpr int RECORDS = 3000;  // more than one chunk of the reading

// What a field was made from: the number, or the text as it must be shown.
struct Written {
  double number = 0;
  std::string text;
};

// A single with an old-single form: any sign, mantissa and exponent but the IEEE extremes.
float random_single(SampleRandom& random) {
  std::uint32_t bits = static_cast<std::uint32_t>(next_random(random));
  std::uint32_t exponent = 1 + random_below(random, 253);  // old-single exponent 3 to 255
  float value = std::bit_cast<float>((bits & 0x807FFFFFu) | (exponent << 23));
  return random_chance(random, 10) ? 0.0f : value;
}

// A text of codes 1-255 (0 is shown as nothing), sometimes with blanks inside or at the
// start, filled with blanks to the width.
std::string random_text(SampleRandom& random, int width) {
  std::string text(
      static_cast<std::size_t>(random_below(random, static_cast<std::uint32_t>(width) + 1)), ' ');
  for (char& c : text) {
    c = random_chance(random, 5) ? ' ' : static_cast<char>(1 + random_below(random, 255));
  }
  return text;
}

std::string without_trailing_blanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Fills `field` of `record` with a random value of its kind; what it must read back as.
Written put_random_field(SampleRandom& random, const FieldPlace& field, std::string& record) {
  auto place = [&](std::string_view bytes) {
    std::string filled(bytes);
    filled.resize(static_cast<std::size_t>(field.width), ' ');
    record.replace(static_cast<std::size_t>(field.offset), filled.size(), filled);
  };
  Written written;
  switch (field.kind) {
    case FieldKind::OLD_SINGLE: {
      float value = random_single(random);
      OldSingleBytes bytes = encode_old_single(value).value();
      place(std::string(bytes.begin(), bytes.end()) + static_cast<char>(next_random(random)));
      written.number = value;
      break;
    }
    case FieldKind::INT16: {
      auto value = static_cast<std::int16_t>(next_random(random));
      place(int16_bytes(value).view());
      written.number = value;
      break;
    }
    case FieldKind::INT32: {
      auto value = static_cast<std::int32_t>(next_random(random));
      place(int32_bytes(value).view());
      written.number = value;
      break;
    }
    case FieldKind::DATE_TEXT: {
      std::array<std::uint8_t, 11> date{};
      put_date_text(date, 1 + static_cast<int>(random_below(random, 31)),
                    static_cast<int>(random_below(random, 13)),
                    1800 + static_cast<int>(random_below(random, 200)), random_chance(random, 2));
      written.text.assign(date.begin(), date.end());
      place(written.text);
      break;
    }
    case FieldKind::TEXT:
    case FieldKind::NOT_READ:
      written.text = random_text(random, field.width);
      place(written.text);
      written.text = without_trailing_blanks(written.text);
      break;
  }
  return written;
}

// The code page 437 bytes of a shown text, through the screen's table read backwards.
std::string cp437_of(const std::string& utf8) {
  std::string codes;
  for (std::size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    codes += static_cast<char>(cp437_code_for(c));
    i += length;
  }
  return codes;
}

void expect_read_back(const FieldPlace& field, const FieldValue& value, const Written& written) {
  if (value.is_number) {
    double read = 0;
    auto [end, error] =
        std::from_chars(value.text.data(), value.text.data() + value.text.size(), read);
    ASSERT_EQ(error, std::errc()) << field.name << " " << value.text;
    ASSERT_EQ(end, value.text.data() + value.text.size()) << field.name << " " << value.text;
    if (field.kind == FieldKind::OLD_SINGLE) {
      float single = 0;
      std::from_chars(value.text.data(), value.text.data() + value.text.size(), single);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(single),
                std::bit_cast<std::uint32_t>(static_cast<float>(written.number)))
          << field.name << " " << value.text;
    } else {
      ASSERT_EQ(read, written.number) << field.name << " " << value.text;
    }
  } else {
    ASSERT_EQ(cp437_of(value.text), written.text) << field.name << " " << value.text;
  }
}

TEST(ShowRoundTrip, RandomRecordsOfEveryLayoutReadBackEqual) {
  std::span<const ShownLayout> shown = shown_layouts();
  for (std::size_t n = 0; n < shown.size(); ++n) {
    SCOPED_TRACE(shown[n].name);
    const RecordLayout& layout = *shown[n].record;
    TempDir dir;
    SampleRandom random = seed_random(n + 16);
    std::vector<std::vector<Written>> written(RECORDS);
    std::string file;
    for (std::vector<Written>& fields : written) {
      std::string record(static_cast<std::size_t>(layout.length), '\0');
      for (const FieldPlace& field : layout.fields) {
        fields.push_back(put_random_field(random, field, record));
      }
      file += record;
    }
    write_file_bytes("records", file);

    RecordSource source = open_record_source("records", static_cast<std::size_t>(layout.length));
    FieldValue value;
    while (std::optional<TextView> record = next_record(source)) {
      const std::vector<Written>& fields = written[source.records - 1];
      for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        decode_field(layout.fields[i], *record, value);
        expect_read_back(layout.fields[i], value, fields[i]);
      }
    }
    EXPECT_EQ(source.records, static_cast<std::uint64_t>(RECORDS));
    EXPECT_EQ(source.partial_bytes, 0u);
    close_record_source(source);
  }
}

}  // namespace
