// The conversion of one old marriage record into one new marriage record: the numbers
// and the date are worked out first, then the eight fields are stored in table order.
#include <string_view>

#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "marriage/marriage_record.h"
#include "records/field_stores.h"
#include "values/constant_list.h"
#include "values/date_text.h"

namespace {

// The program's constant list: the twelve month names once.
constexpr std::string_view MARRIAGE_CONSTANTS[] = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec",
};
constexpr int MONTH_NAMES = 0;

ConstantList marriage_constants{MARRIAGE_CONSTANTS};

constexpr TextView BLANK_FIELD_TEXT = "                    ";  // 20 blanks; the field adds 5

// An old text field into a new one, in the sizes that the layouts give the two.
template <MappedField OldMarriageRecord::*FROM, MappedField NewMarriageRecord::*TO>
void move_text(const OldMarriageRecord& o, NewMarriageRecord& n) {
  assign_field_fixed<WIDTH_IN<OLD_MARRIAGE_LAYOUT, FROM>, WIDTH_IN<NEW_MARRIAGE_LAYOUT, TO>>(
      n.*TO, field_text(o.*FROM));
}

}  // namespace

// Statements 500-610 by tens: 500-530 work out the numbers and the date, 540-610 store
// the fields. Each to_int16 happens in the statement that stores its field, so an
// overflow is reported by the boundary after that field's store, before the record is
// written.
void convert_marriage_record(const OldMarriageRecord& o, NewMarriageRecord& n) {
  statement_boundary(500);  // ends the caller's statement that calls the conversion
  float number1 = number_floor(o.o01_number);
  statement_boundary(510);
  float number2 = number_floor(o.o02_number);
  statement_boundary(520);
  float number3 = number_floor(o.o03_number);
  statement_boundary(530);
  // The number that reading back the date's number text would give (see
  // convert_date_number).
  std::int32_t date_number =
      convert_date_number(field_text(o.o05_date), marriage_constants, MONTH_NAMES);
  statement_boundary(540);
  store_int16(n.n01_number, number1);
  statement_boundary(550);
  store_int16(n.n02_number, number2);
  statement_boundary(560);
  store_int16(n.n03_number, number3);
  statement_boundary(570);
  store_int32(n.n04_date, date_number);
  statement_boundary(580);
  assign_field_fixed<BLANK_FIELD_TEXT.size(),
                     WIDTH_IN<NEW_MARRIAGE_LAYOUT, &NewMarriageRecord::n05_blank>>(
      n.n05_blank, BLANK_FIELD_TEXT);
  statement_boundary(590);
  move_text<&OldMarriageRecord::o06_text, &NewMarriageRecord::n06_text>(o, n);
  statement_boundary(600);
  move_text<&OldMarriageRecord::o08_text, &NewMarriageRecord::n07_text>(o, n);
  statement_boundary(610);
  move_text<&OldMarriageRecord::o09_text, &NewMarriageRecord::n08_text>(
      o, n);  // 610; the caller's boundary follows
}
