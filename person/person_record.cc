// The person record layouts: the width of every field in table order, bound to a
// record buffer with begin_field_map and one map_field per field.
#include "person/person_record.h"

namespace {

// Ties each person record member to its stretch of the file's buffer through two tables, which the
// bind functions walk from first entry to last. No offset is written down: it is the sum of the
// widths before a field, so changing one width moves every later field.
struct OldField {
  int width;
  MappedField OldPersonRecord::*field;
};

struct NewField {
  int width;
  MappedField NewPersonRecord::*field;
};

// Unread fields still hold their place: o05 lies at byte 57, and without its entry o06_number
// would move from byte 62 to byte 57.
constexpr OldField OLD_PERSON_LAYOUT[] = {
    {5, &OldPersonRecord::o01_number}, {20, &OldPersonRecord::o02_text},
    {30, &OldPersonRecord::o03_text},  {2, &OldPersonRecord::o04_sex},
    {5, &OldPersonRecord::o05},        {5, &OldPersonRecord::o06_number},
    {5, &OldPersonRecord::o07_number}, {11, &OldPersonRecord::o08_date},
    {18, &OldPersonRecord::o09_text},  {16, &OldPersonRecord::o10_text},
    {16, &OldPersonRecord::o11_text},  {11, &OldPersonRecord::o12_date},
    {18, &OldPersonRecord::o13_text},  {16, &OldPersonRecord::o14_text},
    {16, &OldPersonRecord::o15_text},  {11, &OldPersonRecord::o16},
    {18, &OldPersonRecord::o17},       {16, &OldPersonRecord::o18},
    {16, &OldPersonRecord::o19},
};

// n05_date starts at byte 49, after 2 + 20 + 25 + 2 bytes.
constexpr NewField NEW_PERSON_LAYOUT[] = {
    {2, &NewPersonRecord::n01_text_length}, {20, &NewPersonRecord::n02_text},
    {25, &NewPersonRecord::n03_text},       {2, &NewPersonRecord::n04_sex},
    {4, &NewPersonRecord::n05_date},        {15, &NewPersonRecord::n06_text},
    {20, &NewPersonRecord::n07_text},       {4, &NewPersonRecord::n08_date},
    {15, &NewPersonRecord::n09_text},       {15, &NewPersonRecord::n10_blank},
    {18, &NewPersonRecord::n11_text},       {2, &NewPersonRecord::n12_number},
    {2, &NewPersonRecord::n13_number},      {2, &NewPersonRecord::n14_text_length},
    {2, &NewPersonRecord::n15_zero},        {2, &NewPersonRecord::n16_zero},
};

template <typename Layout>
constexpr int covered_bytes(const Layout& layout) {
  int sum = 0;
  for (const auto& entry : layout) sum += entry.width;
  return sum;
}

// The widths add up to 255. Only the sum is checked, so two swapped entries would still compile.
static_assert(covered_bytes(OLD_PERSON_LAYOUT) == OLD_PERSON_RECORD_LENGTH - 1);
// No spare bytes here: the last field, n16_zero, takes bytes 148 and 149.
static_assert(covered_bytes(NEW_PERSON_LAYOUT) == NEW_PERSON_RECORD_LENGTH);

}  // namespace

void bind_old_person_record(int file_number, OldPersonRecord& record) {
  // Starts the map for this file number before the first field is added.
  begin_field_map(file_number);
  for (const OldField& entry : OLD_PERSON_LAYOUT) map_field(entry.width, record.*entry.field);
}

void bind_new_person_record(int file_number, NewPersonRecord& record) {
  begin_field_map(file_number);
  // The member pointer in each entry picks the field of this record that map_field receives.
  for (const NewField& entry : NEW_PERSON_LAYOUT) map_field(entry.width, record.*entry.field);
}
