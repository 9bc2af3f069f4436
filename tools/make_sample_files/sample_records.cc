// The synthetic records, field by field on the programs' own old layouts; the fields the
// conversions never read get filler of the same kind as their neighbours.
#include "tools/make_sample_files/sample_records.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "marriage/marriage_description.h"
#include "person/person_description.h"
#include "tools/make_sample_files/old_single_encode.h"

namespace {

// Turns draws from one SampleRandom into the bytes of one old record, written straight into the
// caller's buffer. fill_old_record chooses the person filler, the marriage filler or the one that
// goes by field kinds. These pass field places and values to the put_ helpers, which encode and
// pad them, and then blank the bytes after the last field. The generator's state is shared by
// reference through the whole path, so adding, dropping or reordering a draw changes what the same
// seed produces from there on.
constexpr std::uint8_t BLANK = 0x20;
constexpr std::size_t DATE_WIDTH = kind_width(FieldKind::DATE_TEXT);

// Runs while compiling, so a field's place costs no lookup for each record.
consteval FieldPlace person_field(MappedField OldPersonRecord::*member) {
  return place_of(OLD_PERSON_LAYOUT, member);
}

consteval FieldPlace marriage_field(MappedField OldMarriageRecord::*member) {
  return place_of(OLD_MARRIAGE_LAYOUT, member);
}

// The size must match the entries: with too few, the rest would be empty texts that pick could
// return. Adding a name also changes which names a given seed yields.
constexpr std::array<std::string_view, 32> SURNAMES = {
    "ABBOTT",   "BAKER",      "CARTER",       "DAWSON",      "ELLIS",    "FLETCHER", "GRAHAM",
    "HARRIS",   "IRVING",     "JENKINS",      "KNIGHT",      "LAWRENCE", "MASON",    "NORRIS",
    "OLIVER",   "PARKER",     "QUINN",        "ROBERTS",     "SHEPHERD", "TURNER",   "UNDERWOOD",
    "VAUGHAN",  "WALKER",     "YOUNG",        "BRADSHAW",    "CHAMBERS", "DONOVAN",  "FAIRBANKS",
    "HOLLOWAY", "MACPHERSON", "VAN DER BERG", "WINTERBOTTOM"};
constexpr std::array<std::string_view, 20> MALE_NAMES = {
    "ALBERT", "ARTHUR", "CHARLES", "EDWARD", "FREDERICK", "GEORGE",   "HAROLD",
    "HENRY",  "JAMES",  "JOHN",    "JOSEPH", "MATTHEW",   "PETER",    "RICHARD",
    "ROBERT", "SAMUEL", "THOMAS",  "WALTER", "WILLIAM",   "ALEXANDER"};
constexpr std::array<std::string_view, 20> FEMALE_NAMES = {
    "ADA",       "ALICE", "ANNE",     "CATHERINE", "CLARA",    "DOROTHY",  "EDITH",
    "ELIZABETH", "EMILY", "FLORENCE", "GRACE",     "HANNAH",   "HELEN",    "ISABELLA",
    "MARGARET",  "MARY",  "ROSE",     "SARAH",     "VICTORIA", "ALEXANDRA"};
constexpr std::array<std::string_view, 24> TOWNS = {
    "ASHFORD",   "BARNSTAPLE", "BRIDGWATER", "CHELTENHAM", "DARLINGTON", "DORCHESTER",
    "FALMOUTH",  "GRANTHAM",   "HALIFAX",    "HEREFORD",   "KENDAL",     "LANCASTER",
    "LUDLOW",    "MALDON",     "NEWBURY",    "OAKHAM",     "PENRITH",    "RICHMOND",
    "SALISBURY", "TAUNTON",    "TEWKESBURY", "WHITBY",     "WINCHESTER", "STOCKTON ON TEES"};
constexpr std::array<std::string_view, 12> COUNTIES = {
    "DEVON",    "SOMERSET",    "GLOUCESTER", "DURHAM", "LINCOLN",   "YORKSHIRE",
    "HEREFORD", "WESTMORLAND", "CORNWALL",   "ESSEX",  "BERKSHIRE", "RUTLAND"};
constexpr std::array<std::string_view, 4> COUNTRIES = {"ENGLAND", "WALES", "SCOTLAND", "IRELAND"};
// Three letters each, since put_date_text copies exactly three characters.
constexpr std::array<std::string_view, 12> MONTHS = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// February has 28 days in every year, so a drawn day exists whatever the year and no leap year
// test is needed.
constexpr std::array<int, 12> DAYS_IN_MONTH = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

template <std::size_t N>
std::string_view pick(SampleRandom& random, const std::array<std::string_view, N>& list) {
  // Takes one draw, giving an index from 0 to N - 1. The view points at a string literal, so it
  // stays valid after the call.
  return list[random_below(random, static_cast<std::uint32_t>(N))];
}

std::span<std::uint8_t> bytes_of(std::span<std::uint8_t> record, const FieldPlace& place) {
  // The result is a view into the record, so writing to it changes the record. The place must lie
  // inside the record, as subspan does not promise a check.
  return record.subspan(static_cast<std::size_t>(place.offset),
                        static_cast<std::size_t>(place.width));
}

// A text left-aligned in its field, filled with blanks, cut on the right.
void put_text(std::span<std::uint8_t> record, const FieldPlace& place, std::string_view text) {
  std::span<std::uint8_t> field = bytes_of(record, place);
  // The smaller length keeps a long text inside its field: in a 10-byte field STOCKTON ON TEES
  // becomes STOCKTON O. An empty text leaves the whole field blank.
  std::size_t copied = std::min(text.size(), field.size());
  std::copy_n(text.begin(), copied, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(copied), field.end(), BLANK);
}

// A number in a 5-byte field: four old-single bytes and a blank the programs never read.
void put_number(std::span<std::uint8_t> record, const FieldPlace& place, float value) {
  // A value the encoder returns nothing for is stored as four zero bytes.
  OldSingleBytes bytes = encode_old_single(value).value_or(OldSingleBytes{0, 0, 0, 0});
  std::span<std::uint8_t> field = bytes_of(record, place);
  // Unlike put_text this does not cut, so the field must have at least four bytes.
  std::copy(bytes.begin(), bytes.end(), field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(bytes.size()), field.end(), BLANK);
}

// The bytes after the last field, which belong to none.
void put_blank_tail(std::span<std::uint8_t> record, int covered) {
  std::fill(record.begin() + covered, record.end(), BLANK);
}

void put_two_digits(std::uint8_t* out, int value) {
  // Keeps the last two decimal digits with a leading zero: 7 gives 07 and 123 gives 23.
  out[0] = static_cast<std::uint8_t>('0' + value / 10 % 10);
  out[1] = static_cast<std::uint8_t>('0' + value % 10);
}

// Most dates are in capitals; a few have the month in small letters and a few have a
// month name that no reader can make sense of.
void put_random_date(SampleRandom& random, std::span<std::uint8_t> record, const FieldPlace& place,
                     int first_year, int years) {
  // `years` must be at least 1; the last possible year is first_year + years - 1, so 1870 and 130
  // give 1870 to 1999.
  int year = first_year + static_cast<int>(random_below(random, static_cast<std::uint32_t>(years)));
  int month = 1 + static_cast<int>(random_below(random, 12));
  int day = 1 + static_cast<int>(
                    random_below(random, static_cast<std::uint32_t>(DAYS_IN_MONTH[month - 1])));
  bool lower_case = random_chance(random, 20);
  // Must come after the day is drawn, because month - 1 indexes DAYS_IN_MONTH there and 0 would
  // fall outside it.
  if (random_chance(random, 40)) month = 0;
  // put_date_text takes a span of fixed size, so the field must be at least DATE_WIDTH bytes wide.
  put_date_text(bytes_of(record, place).first<DATE_WIDTH>(), day, month, year, lower_case);
}

// Names are built by appending: GCC 12 warns falsely about `" " + std::string`.
void append_name(std::string& names, std::string_view name) {
  // The blank goes only between parts, so the first name starts at the field's left edge.
  if (!names.empty()) names += ' ';
  names += name;
}

std::string given_names(SampleRandom& random, bool female) {
  // Each call draws again from the list for the sex, so the same name can come twice in one
  // person.
  auto one = [&] { return female ? pick(random, FEMALE_NAMES) : pick(random, MALE_NAMES); };
  std::string names;
  append_name(names, one());
  if (random_chance(random, 2)) append_name(names, one());
  // Now and then three names, longer than the new record keeps.
  if (random_chance(random, 30)) {
    // These two join the one or two names already there, making three or four.
    append_name(names, one());
    append_name(names, one());
  }
  return names;
}

// A place group of the person record: a date, a town, a county and a country.
struct PlaceGroup {
  // Gathering the four places lets put_place_group fill birth, baptism and burial with the same
  // code.
  FieldPlace date, town, county, country;
};

constexpr PlaceGroup BIRTH{
    person_field(&OldPersonRecord::o08_date), person_field(&OldPersonRecord::o09_text),
    person_field(&OldPersonRecord::o10_text), person_field(&OldPersonRecord::o11_text)};
constexpr PlaceGroup BAPTISM{
    person_field(&OldPersonRecord::o12_date), person_field(&OldPersonRecord::o13_text),
    person_field(&OldPersonRecord::o14_text), person_field(&OldPersonRecord::o15_text)};
constexpr PlaceGroup BURIAL{
    person_field(&OldPersonRecord::o16), person_field(&OldPersonRecord::o17),
    person_field(&OldPersonRecord::o18), person_field(&OldPersonRecord::o19)};

void put_place_group(SampleRandom& random, std::span<std::uint8_t> record, const PlaceGroup& group,
                     int first_year, int years) {
  put_random_date(random, record, group.date, first_year, years);
  // Town, county and country are drawn independently, so they need not belong together.
  put_text(record, group.town, pick(random, TOWNS));
  put_text(record, group.county, pick(random, COUNTIES));
  put_text(record, group.country, pick(random, COUNTRIES));
}

// A whole number, low byte first, in all the bytes of its field.
void put_integer(std::span<std::uint8_t> record, const FieldPlace& place, std::uint32_t value) {
  for (std::uint8_t& byte : bytes_of(record, place)) {
    // Takes the low byte, then shifts the next one down: 1000 (0x03E8) becomes E8 03, and a 4-byte
    // field ends with two zero bytes.
    byte = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

// A record of a layout with no filler of its own: the first number counts the records
// (below 32768, as a new 2-byte field needs), the other fields hold what their kind holds.
void fill_by_kinds(const RecordLayout& layout, SampleRandom& random, std::uint32_t record_number,
                   std::span<std::uint8_t> record) {
  // Becomes true after the first OLD_SINGLE field, which carries the record's number; later ones
  // get random values.
  bool counted = false;
  int covered = 0;
  for (const FieldPlace& place : layout.fields) {
    switch (place.kind) {
      case FieldKind::OLD_SINGLE:
        // The number runs from 1 to 32000 and starts again: record 32000 gives 32000, record 32001
        // gives 1. It takes no draw; the later numbers take one each, from 1 to 9999.
        put_number(record, place,
                   static_cast<float>(counted ? 1 + random_below(random, 9999)
                                              : (record_number - 1) % 32000 + 1));
        counted = true;
        break;
      case FieldKind::DATE_TEXT:
        put_random_date(random, record, place, 1850, 150);
        break;
      case FieldKind::TEXT:
        put_text(record, place, pick(random, TOWNS));
        break;
      case FieldKind::NOT_READ:
        put_text(record, place, "");
        break;
      case FieldKind::INT16:
      case FieldKind::INT32:
        // At most 31999, so the value also fits a signed 2-byte field.
        put_integer(record, place, random_below(random, 32000));
        break;
    }
    // Holds the end of the latest field, so the layout must list its fields by rising offset for
    // the blank tail to start in the right place.
    covered = place.offset + place.width;
  }
  put_blank_tail(record, covered);
}

}  // namespace

void put_date_text(std::span<std::uint8_t, DATE_WIDTH> field, int day, int month, int year,
                   bool lower_case) {
  // Day 5, month 1, year 1990 with lower_case set gives 05-jan-1990.
  put_two_digits(&field[0], day);
  field[2] = '-';
  std::string_view name = month >= 1 && month <= 12 ? MONTHS[static_cast<std::size_t>(month - 1)]
                                                    : std::string_view("???");
  for (std::size_t i = 0; i < 3; ++i) {
    auto c = static_cast<std::uint8_t>(name[i]);
    // Adding 32 turns an ASCII capital into its small letter; the test for A to Z leaves the
    // question marks as they are.
    field[3 + i] = lower_case && c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c;
  }
  field[6] = '-';
  // The year is written in two halves, 1990 as 19 and 90, so it has four digits only up to 9999.
  put_two_digits(&field[7], year / 100);
  put_two_digits(&field[9], year % 100);
}

void fill_person_record(SampleRandom& random, std::uint32_t record_number,
                        std::span<std::uint8_t, OLD_PERSON_RECORD_LENGTH> record) {
  // One draw settles both the given names' list and the sex code, so the two agree.
  bool female = random_chance(random, 2);
  // A float holds whole numbers exactly up to 16777216, so the conversion keeps record numbers up
  // to MAX_SAMPLE_RECORDS distinct.
  put_number(record, person_field(&OldPersonRecord::o01_number), static_cast<float>(record_number));
  put_text(record, person_field(&OldPersonRecord::o02_text), pick(random, SURNAMES));
  put_text(record, person_field(&OldPersonRecord::o03_text), given_names(random, female));
  put_text(record, person_field(&OldPersonRecord::o04_sex), female ? "F" : "M");
  put_text(record, person_field(&OldPersonRecord::o05), "");
  // A household number and an age in quarter years; now and then -1.5, the old files'
  // mark for an unknown age. Every floor fits 16 bits.
  put_number(record, person_field(&OldPersonRecord::o06_number),
             static_cast<float>(1 + random_below(random, 9999)));
  // The cast comes before the division, so quarters survive: a draw of 123 gives 30.75, and the
  // highest age is 99.75. An unknown age skips the second draw.
  float age = random_chance(random, 50) ? -1.5f : static_cast<float>(random_below(random, 400)) / 4;
  put_number(record, person_field(&OldPersonRecord::o07_number), age);
  // From 1850 to 1979. The upper end matters for the burial: 1979 leaves only 1999, a range of one
  // year, and random_below needs at least one.
  int birth_year = 1850 + static_cast<int>(random_below(random, 130));
  // A range of one year fixes the birth year while day and month stay random; the baptism's range
  // of two allows the same year or the next.
  put_place_group(random, record, BIRTH, birth_year, 1);
  put_place_group(random, record, BAPTISM, birth_year, 2);
  // A burial, never read; no later than 1999, like the rest of the old data.
  put_place_group(random, record, BURIAL, birth_year + 20, std::min(70, 2000 - (birth_year + 20)));
  put_blank_tail(record, covered_bytes(OLD_PERSON_LAYOUT));
}

void fill_marriage_record(SampleRandom& random, std::uint32_t record_number,
                          std::span<std::uint8_t, OLD_MARRIAGE_RECORD_LENGTH> record) {
  // Register, husband and wife numbers all stay below 32768, as the new 2-byte fields need.
  put_number(record, marriage_field(&OldMarriageRecord::o01_number),
             static_cast<float>((record_number - 1) % 32000 + 1));
  // Drawn from 1 to 32000 without regard to how many person records exist, so a number need not
  // match a person.
  put_number(record, marriage_field(&OldMarriageRecord::o02_number),
             static_cast<float>(1 + random_below(random, 32000)));
  put_number(record, marriage_field(&OldMarriageRecord::o03_number),
             static_cast<float>(1 + random_below(random, 32000)));
  put_text(record, marriage_field(&OldMarriageRecord::o04), "");
  put_random_date(random, record, marriage_field(&OldMarriageRecord::o05_date), 1870, 130);
  put_text(record, marriage_field(&OldMarriageRecord::o06_text), pick(random, TOWNS));
  // Builds a text such as BOOK 12 PAGE 340. Each draw has its own statement, which fixes the order
  // of the draws.
  std::string register_entry = "BOOK";
  append_name(register_entry, std::to_string(1 + random_below(random, 40)));
  append_name(register_entry, "PAGE");
  append_name(register_entry, std::to_string(1 + random_below(random, 400)));
  put_text(record, marriage_field(&OldMarriageRecord::o07_text), register_entry);
  std::string minister = "REV.";
  append_name(minister, pick(random, SURNAMES));
  put_text(record, marriage_field(&OldMarriageRecord::o08_text), minister);
  std::string witnesses = "WITNESSES:";
  append_name(witnesses, pick(random, MALE_NAMES));
  append_name(witnesses, pick(random, SURNAMES));
  // The comma is added directly because append_name would put a blank before it; the result reads
  // like WITNESSES: JOHN MASON, ANNE BAKER.
  witnesses += ',';
  append_name(witnesses, pick(random, FEMALE_NAMES));
  append_name(witnesses, pick(random, SURNAMES));
  put_text(record, marriage_field(&OldMarriageRecord::o09_text), witnesses);
  put_blank_tail(record, covered_bytes(OLD_MARRIAGE_LAYOUT));
}

void fill_old_record(const ConverterDescription& program, SampleRandom& random,
                     std::uint32_t record_number, std::span<std::uint8_t> record) {
  // The description is recognised by its address, not its contents, so a copy of it would be
  // filled by kinds instead.
  if (&program == &person_description()) {
    // Narrows the span to the fixed length the filler takes; the caller's record must be at least
    // that long.
    fill_person_record(random, record_number, record.first<OLD_PERSON_RECORD_LENGTH>());
  } else if (&program == &marriage_description()) {
    fill_marriage_record(random, record_number, record.first<OLD_MARRIAGE_RECORD_LENGTH>());
  } else {
    fill_by_kinds(program.old_record, random, record_number, record);
  }
}
