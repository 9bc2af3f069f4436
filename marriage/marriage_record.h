// The two marriage record layouts as field maps over record buffers, and the conversion
// of one old marriage record into one new marriage record.
#pragma once

#include "records/field_layout.h"
#include "records/record_file.h"

constexpr int OLD_MARRIAGE_RECORD_LENGTH = 128;
constexpr int NEW_MARRIAGE_RECORD_LENGTH = 125;

// One record of "marrfile": 9 fields over bytes 0-125; bytes 126-127 belong to no field.
// Numbers are old singles in the first 4 bytes of 5; the date is a text like 05-JAN-1990.
struct OldMarriageRecord {
  MappedField o01_number;
  MappedField o02_number;
  MappedField o03_number;
  MappedField o04;
  MappedField o05_date;
  MappedField o06_text;
  MappedField o07_text;
  MappedField o08_text;
  MappedField o09_text;
};

// One record of the new ".MAR" file: 8 fields over bytes 0-119. Bytes 120-124 belong to
// no field and keep what the record buffer holds there: zero bytes.
struct NewMarriageRecord {
  MappedField n01_number;
  MappedField n02_number;
  MappedField n03_number;
  MappedField n04_date;
  MappedField n05_blank;
  MappedField n06_text;
  MappedField n07_text;
  MappedField n08_text;
};

// The layouts in table order: name, width and kind of each field, and its member.
inline constexpr LayoutField<OldMarriageRecord> OLD_MARRIAGE_LAYOUT[] = {
    LAYOUT_FIELD(OldMarriageRecord, o01_number, 5, OLD_SINGLE),
    LAYOUT_FIELD(OldMarriageRecord, o02_number, 5, OLD_SINGLE),
    LAYOUT_FIELD(OldMarriageRecord, o03_number, 5, OLD_SINGLE),
    LAYOUT_FIELD(OldMarriageRecord, o04, 5, NOT_READ),
    LAYOUT_FIELD(OldMarriageRecord, o05_date, 11, DATE_TEXT),
    LAYOUT_FIELD(OldMarriageRecord, o06_text, 18, TEXT),
    LAYOUT_FIELD(OldMarriageRecord, o07_text, 16, TEXT),
    LAYOUT_FIELD(OldMarriageRecord, o08_text, 16, TEXT),
    LAYOUT_FIELD(OldMarriageRecord, o09_text, 45, TEXT),
};

inline constexpr LayoutField<NewMarriageRecord> NEW_MARRIAGE_LAYOUT[] = {
    LAYOUT_FIELD(NewMarriageRecord, n01_number, 2, INT16),
    LAYOUT_FIELD(NewMarriageRecord, n02_number, 2, INT16),
    LAYOUT_FIELD(NewMarriageRecord, n03_number, 2, INT16),
    LAYOUT_FIELD(NewMarriageRecord, n04_date, 4, INT32),
    LAYOUT_FIELD(NewMarriageRecord, n05_blank, 25, TEXT),
    LAYOUT_FIELD(NewMarriageRecord, n06_text, 25, TEXT),
    LAYOUT_FIELD(NewMarriageRecord, n07_text, 25, TEXT),
    LAYOUT_FIELD(NewMarriageRecord, n08_text, 35, TEXT),
};

static_assert(covered_bytes(OLD_MARRIAGE_LAYOUT) == OLD_MARRIAGE_RECORD_LENGTH - 2);  // not 126-127
static_assert(covered_bytes(NEW_MARRIAGE_LAYOUT) == NEW_MARRIAGE_RECORD_LENGTH - 5);  // not 120-124
static_assert(widths_fit_kinds(OLD_MARRIAGE_LAYOUT) && widths_fit_kinds(NEW_MARRIAGE_LAYOUT));

// Where each field lies, for a program that reads the files without binding them.
inline constexpr auto OLD_MARRIAGE_FIELDS = field_places(OLD_MARRIAGE_LAYOUT);
inline constexpr auto NEW_MARRIAGE_FIELDS = field_places(NEW_MARRIAGE_LAYOUT);
inline constexpr RecordLayout OLD_MARRIAGE_RECORD{"OldMarriageRecord", OLD_MARRIAGE_RECORD_LENGTH,
                                                  OLD_MARRIAGE_FIELDS};
inline constexpr RecordLayout NEW_MARRIAGE_RECORD{"NewMarriageRecord", NEW_MARRIAGE_RECORD_LENGTH,
                                                  NEW_MARRIAGE_FIELDS};

// Writes the eight fields of `new_record` from `old_record`. Its statements are numbered
// 500 to 610; the caller's statement boundary follows the last one.
void convert_marriage_record(const OldMarriageRecord& old_record, NewMarriageRecord& new_record);
