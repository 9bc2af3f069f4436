// The two person record layouts as field maps over record buffers, and the conversion of
// one old person record into one new person record.
#pragma once

#include "records/field_layout.h"
#include "records/record_file.h"
#include "values/text.h"

constexpr int OLD_PERSON_RECORD_LENGTH = 256;
constexpr int NEW_PERSON_RECORD_LENGTH = 150;

// One record of "persfile": 19 fields over bytes 0-254; byte 255 belongs to no field.
// Numbers are old singles in the first 4 bytes of 5; dates are texts like 05-JAN-1990.
struct OldPersonRecord {
  MappedField o01_number;
  MappedField o02_text;
  MappedField o03_text;
  MappedField o04_sex;
  MappedField o05;
  MappedField o06_number;
  MappedField o07_number;
  MappedField o08_date;
  MappedField o09_text;
  MappedField o10_text;
  MappedField o11_text;
  MappedField o12_date;
  MappedField o13_text;
  MappedField o14_text;
  MappedField o15_text;
  MappedField o16;
  MappedField o17;
  MappedField o18;
  MappedField o19;
};

// One record of the new ".PER" file: 16 fields covering all 150 bytes. Integers are
// two's complement, low byte first.
struct NewPersonRecord {
  MappedField n01_text_length;
  MappedField n02_text;
  MappedField n03_text;
  MappedField n04_sex;
  MappedField n05_date;
  MappedField n06_text;
  MappedField n07_text;
  MappedField n08_date;
  MappedField n09_text;
  MappedField n10_blank;
  MappedField n11_text;
  MappedField n12_number;
  MappedField n13_number;
  MappedField n14_text_length;
  MappedField n15_zero;
  MappedField n16_zero;
};

// The layouts in table order: name, width and kind of each field, and its member.
inline constexpr LayoutField<OldPersonRecord> OLD_PERSON_LAYOUT[] = {
    LAYOUT_FIELD(OldPersonRecord, o01_number, 5, OLD_SINGLE),
    LAYOUT_FIELD(OldPersonRecord, o02_text, 20, TEXT),
    LAYOUT_FIELD(OldPersonRecord, o03_text, 30, TEXT),
    LAYOUT_FIELD(OldPersonRecord, o04_sex, 2, TEXT),
    LAYOUT_FIELD(OldPersonRecord, o05, 5, NOT_READ),
    LAYOUT_FIELD(OldPersonRecord, o06_number, 5, OLD_SINGLE),
    LAYOUT_FIELD(OldPersonRecord, o07_number, 5, OLD_SINGLE),
    LAYOUT_FIELD(OldPersonRecord, o08_date, 11, DATE_TEXT),
    LAYOUT_FIELD(OldPersonRecord, o09_text, 18, TEXT),
    LAYOUT_FIELD(OldPersonRecord, o10_text, 16, TEXT),
    LAYOUT_FIELD(OldPersonRecord, o11_text, 16, TEXT),
    LAYOUT_FIELD(OldPersonRecord, o12_date, 11, DATE_TEXT),
    LAYOUT_FIELD(OldPersonRecord, o13_text, 18, TEXT),
    LAYOUT_FIELD(OldPersonRecord, o14_text, 16, TEXT),
    LAYOUT_FIELD(OldPersonRecord, o15_text, 16, TEXT),
    LAYOUT_FIELD(OldPersonRecord, o16, 11, NOT_READ),
    LAYOUT_FIELD(OldPersonRecord, o17, 18, NOT_READ),
    LAYOUT_FIELD(OldPersonRecord, o18, 16, NOT_READ),
    LAYOUT_FIELD(OldPersonRecord, o19, 16, NOT_READ),
};

inline constexpr LayoutField<NewPersonRecord> NEW_PERSON_LAYOUT[] = {
    LAYOUT_FIELD(NewPersonRecord, n01_text_length, 2, INT16),
    LAYOUT_FIELD(NewPersonRecord, n02_text, 20, TEXT),
    LAYOUT_FIELD(NewPersonRecord, n03_text, 25, TEXT),
    LAYOUT_FIELD(NewPersonRecord, n04_sex, 2, TEXT),
    LAYOUT_FIELD(NewPersonRecord, n05_date, 4, INT32),
    LAYOUT_FIELD(NewPersonRecord, n06_text, 15, TEXT),
    LAYOUT_FIELD(NewPersonRecord, n07_text, 20, TEXT),
    LAYOUT_FIELD(NewPersonRecord, n08_date, 4, INT32),
    LAYOUT_FIELD(NewPersonRecord, n09_text, 15, TEXT),
    LAYOUT_FIELD(NewPersonRecord, n10_blank, 15, TEXT),
    LAYOUT_FIELD(NewPersonRecord, n11_text, 18, TEXT),
    LAYOUT_FIELD(NewPersonRecord, n12_number, 2, INT16),
    LAYOUT_FIELD(NewPersonRecord, n13_number, 2, INT16),
    LAYOUT_FIELD(NewPersonRecord, n14_text_length, 2, INT16),
    LAYOUT_FIELD(NewPersonRecord, n15_zero, 2, INT16),
    LAYOUT_FIELD(NewPersonRecord, n16_zero, 2, INT16),
};

static_assert(covered_bytes(OLD_PERSON_LAYOUT) == OLD_PERSON_RECORD_LENGTH - 1);  // not byte 255
static_assert(covered_bytes(NEW_PERSON_LAYOUT) == NEW_PERSON_RECORD_LENGTH);
static_assert(widths_fit_kinds(OLD_PERSON_LAYOUT) && widths_fit_kinds(NEW_PERSON_LAYOUT));

// Where each field lies, for a program that reads the files without binding them.
inline constexpr auto OLD_PERSON_FIELDS = field_places(OLD_PERSON_LAYOUT);
inline constexpr auto NEW_PERSON_FIELDS = field_places(NEW_PERSON_LAYOUT);
inline constexpr RecordLayout OLD_PERSON_RECORD{"OldPersonRecord", OLD_PERSON_RECORD_LENGTH,
                                                OLD_PERSON_FIELDS};
inline constexpr RecordLayout NEW_PERSON_RECORD{"NewPersonRecord", NEW_PERSON_RECORD_LENGTH,
                                                NEW_PERSON_FIELDS};

// The text without its trailing spaces (code 32 only); a view into `text`.
TextView strip_trailing_spaces(TextView text);

// Fills all 16 fields of `new_record` from `old_record`. Its statements are numbered
// 500 to 650; the caller's statement boundary follows the last one.
void convert_person_record(const OldPersonRecord& old_record, NewPersonRecord& new_record);
