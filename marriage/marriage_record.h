// The two marriage record layouts as field maps over record buffers, and the conversion
// of one old marriage record into one new marriage record.
#pragma once

#include "records/record_file.h"

constexpr int OLD_MARRIAGE_RECORD_LENGTH = 128;
constexpr int NEW_MARRIAGE_RECORD_LENGTH = 125;

// One record of "marrfile": 9 fields over bytes 0-125; bytes 126-127 belong to no field.
// Numbers are MBF singles in the first 4 bytes of 5; the date is a text like 05-JAN-1990.
struct OldMarriageRecord {
  MappedField o01_number;  // offset 0, width 5
  MappedField o02_number;  // 5, 5
  MappedField o03_number;  // 10, 5
  MappedField o04;         // 15, 5
  MappedField o05_date;    // 20, 11
  MappedField o06_text;    // 31, 18
  MappedField o07_text;    // 49, 16
  MappedField o08_text;    // 65, 16
  MappedField o09_text;    // 81, 45
};

// One record of the new ".MAR" file: 8 fields over bytes 0-119. Bytes 120-124 belong to
// no field and keep what the record buffer holds there: zero bytes.
struct NewMarriageRecord {
  MappedField n01_number;  // offset 0, width 2
  MappedField n02_number;  // 2, 2
  MappedField n03_number;  // 4, 2
  MappedField n04_date;    // 6, 4
  MappedField n05_blank;   // 10, 25
  MappedField n06_text;    // 35, 25
  MappedField n07_text;    // 60, 25
  MappedField n08_text;    // 85, 35
};

// Bind every field of the layout to the record buffer of the open file, in table order.
void bind_old_marriage_record(int file_number, OldMarriageRecord& record);
void bind_new_marriage_record(int file_number, NewMarriageRecord& record);

// Writes the eight fields of `new_record` from `old_record`. Its statements are numbered
// 500 to 610; the caller's statement boundary follows the last one.
void convert_marriage_record(const OldMarriageRecord& old_record, NewMarriageRecord& new_record);
