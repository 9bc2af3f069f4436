// The marriage record layouts: the width of every field in table order, bound to a
// record buffer with begin_field_map and one map_field per field.
#include "marriage/marriage_record.h"

namespace {

// Binds record members to a file's buffer by walking a table of widths and member pointers, one
// table for each record type. A field's place follows from the widths before it, so the order of
// the entries is part of the file format.
struct OldField {
  int width;
  MappedField OldMarriageRecord::*field;
};

struct NewField {
  int width;
  MappedField NewMarriageRecord::*field;
};

// Even o04, which the conversion does not read, needs its entry: without it o05_date would move
// from byte 20 to byte 15.
constexpr OldField OLD_MARRIAGE_LAYOUT[] = {
    {5, &OldMarriageRecord::o01_number}, {5, &OldMarriageRecord::o02_number},
    {5, &OldMarriageRecord::o03_number}, {5, &OldMarriageRecord::o04},
    {11, &OldMarriageRecord::o05_date},  {18, &OldMarriageRecord::o06_text},
    {16, &OldMarriageRecord::o07_text},  {16, &OldMarriageRecord::o08_text},
    {45, &OldMarriageRecord::o09_text},
};

constexpr NewField NEW_MARRIAGE_LAYOUT[] = {
    {2, &NewMarriageRecord::n01_number}, {2, &NewMarriageRecord::n02_number},
    {2, &NewMarriageRecord::n03_number}, {4, &NewMarriageRecord::n04_date},
    {25, &NewMarriageRecord::n05_blank}, {25, &NewMarriageRecord::n06_text},
    {25, &NewMarriageRecord::n07_text},  {35, &NewMarriageRecord::n08_text},
};

// The array comes in by reference and so keeps its length for the loop.
template <typename Layout>
constexpr int covered_bytes(const Layout& layout) {
  int sum = 0;
  for (const auto& entry : layout) sum += entry.width;
  return sum;
}

// 4 * 5 + 11 + 18 + 16 + 16 + 45 = 126, which is 128 - 2.
static_assert(covered_bytes(OLD_MARRIAGE_LAYOUT) == OLD_MARRIAGE_RECORD_LENGTH - 2);
// 3 * 2 + 4 + 3 * 25 + 35 = 120, which is 125 - 5.
static_assert(covered_bytes(NEW_MARRIAGE_LAYOUT) == NEW_MARRIAGE_RECORD_LENGTH - 5);

}  // namespace

void bind_old_marriage_record(int file_number, OldMarriageRecord& record) {
  begin_field_map(file_number);
  for (const OldField& entry : OLD_MARRIAGE_LAYOUT) map_field(entry.width, record.*entry.field);
}

void bind_new_marriage_record(int file_number, NewMarriageRecord& record) {
  begin_field_map(file_number);
  for (const NewField& entry : NEW_MARRIAGE_LAYOUT) map_field(entry.width, record.*entry.field);
}
