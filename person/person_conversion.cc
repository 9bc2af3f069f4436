// The conversion of one old person record into one new person record, field by field,
// and the measuring of texts without their trailing spaces.
#include <string_view>

#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "person/person_record.h"
#include "records/field_stores.h"
#include "values/constant_list.h"
#include "values/date_text.h"

namespace {

// The program's constant list: the month names, then "000", twice. Each date field
// searches its own copy of the names.
constexpr std::string_view PERSON_CONSTANTS[] = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec", "000",
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec", "000",
};
constexpr int FIRST_DATE_MONTHS = 0;    // the copy that o08_date is searched in
constexpr int SECOND_DATE_MONTHS = 13;  // the copy that o12_date is searched in

ConstantList person_constants{PERSON_CONSTANTS};

constexpr TextView EMPTY_TEXT = "";  // the field fills it with spaces

// The date number of an old date text, stored as a 32-bit integer: the number that
// reading back its number text would give (see convert_date_number).
void store_date(MappedField& field, const MappedField& date_text, int start_item) {
  std::int32_t date_number =
      convert_date_number(field_text(date_text), person_constants, start_item);
  store_int32(field, date_number);
}

// An old text field into a new one, in the sizes that the layouts give the two.
template <MappedField OldPersonRecord::*FROM, MappedField NewPersonRecord::*TO>
void move_text(const OldPersonRecord& o, NewPersonRecord& n) {
  assign_field_fixed<WIDTH_IN<OLD_PERSON_LAYOUT, FROM>, WIDTH_IN<NEW_PERSON_LAYOUT, TO>>(
      n.*TO, field_text(o.*FROM));
}

int stripped_length(const MappedField& text) {
  return static_cast<int>(strip_trailing_spaces(field_text(text)).size());
}

}  // namespace

TextView strip_trailing_spaces(TextView text) {
  // npos + 1 is 0: a text of spaces only gives the empty text.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// One statement per new field, in table order, numbered 500 to 650 by tens. A failing
// to_int16 has stored an undefined value when the boundary after it reports the error,
// so the record of that turn never reaches the file.
void convert_person_record(const OldPersonRecord& o, NewPersonRecord& n) {
  statement_boundary(500);  // ends the caller's statement that calls the conversion
  store_int16(n.n01_text_length, stripped_length(o.o02_text));
  statement_boundary(510);
  move_text<&OldPersonRecord::o02_text, &NewPersonRecord::n02_text>(o, n);
  statement_boundary(520);
  move_text<&OldPersonRecord::o03_text, &NewPersonRecord::n03_text>(o, n);
  statement_boundary(530);
  assign_field_fixed<1, WIDTH_IN<NEW_PERSON_LAYOUT, &NewPersonRecord::n04_sex>>(
      n.n04_sex, field_text(o.o04_sex).substr(0, 1));
  statement_boundary(540);
  store_date(n.n05_date, o.o08_date, FIRST_DATE_MONTHS);
  statement_boundary(550);
  move_text<&OldPersonRecord::o09_text, &NewPersonRecord::n06_text>(o, n);
  statement_boundary(560);
  move_text<&OldPersonRecord::o11_text, &NewPersonRecord::n07_text>(o, n);
  statement_boundary(570);
  store_date(n.n08_date, o.o12_date, SECOND_DATE_MONTHS);
  statement_boundary(580);
  move_text<&OldPersonRecord::o13_text, &NewPersonRecord::n09_text>(o, n);
  statement_boundary(590);
  assign_field_fixed<EMPTY_TEXT.size(), WIDTH_IN<NEW_PERSON_LAYOUT, &NewPersonRecord::n10_blank>>(
      n.n10_blank, EMPTY_TEXT);
  statement_boundary(600);
  move_text<&OldPersonRecord::o15_text, &NewPersonRecord::n11_text>(o, n);
  statement_boundary(610);
  store_int16(n.n12_number, number_floor(o.o06_number));
  statement_boundary(620);
  store_int16(n.n13_number, number_floor(o.o07_number));
  statement_boundary(630);
  store_int16(n.n14_text_length, stripped_length(o.o03_text));
  statement_boundary(640);
  store_int16(n.n15_zero, 0);
  statement_boundary(650);
  store_int16(n.n16_zero, 0);  // 650; the caller's boundary follows
}
