// The two person record layouts as field maps over record buffers, and the conversion of
// one old person record into one new person record.
#pragma once

#include "records/record_file.h"
#include "records/text.h"

constexpr int OLD_PERSON_RECORD_LENGTH = 256;
constexpr int NEW_PERSON_RECORD_LENGTH = 150;

// One record of "persfile": 19 fields over bytes 0-254; byte 255 belongs to no field.
// Numbers are MBF singles in the first 4 bytes of 5; dates are texts like 05-JAN-1990.
struct OldPersonRecord {
  MappedField o01_number;  // offset 0, width 5
  MappedField o02_text;    // 5, 20
  MappedField o03_text;    // 25, 30
  MappedField o04_sex;     // 55, 2
  MappedField o05;         // 57, 5
  MappedField o06_number;  // 62, 5
  MappedField o07_number;  // 67, 5
  MappedField o08_date;    // 72, 11
  MappedField o09_text;    // 83, 18
  MappedField o10_text;    // 101, 16
  MappedField o11_text;    // 117, 16
  MappedField o12_date;    // 133, 11
  MappedField o13_text;    // 144, 18
  MappedField o14_text;    // 162, 16
  MappedField o15_text;    // 178, 16
  MappedField o16;         // 194, 11
  MappedField o17;         // 205, 18
  MappedField o18;         // 223, 16
  MappedField o19;         // 239, 16
};

// One record of the new ".PER" file: 16 fields covering all 150 bytes. Integers are
// two's complement, low byte first.
struct NewPersonRecord {
  MappedField n01_text_length;  // offset 0, width 2
  MappedField n02_text;         // 2, 20
  MappedField n03_text;         // 22, 25
  MappedField n04_sex;          // 47, 2
  MappedField n05_date;         // 49, 4
  MappedField n06_text;         // 53, 15
  MappedField n07_text;         // 68, 20
  MappedField n08_date;         // 88, 4
  MappedField n09_text;         // 92, 15
  MappedField n10_blank;        // 107, 15
  MappedField n11_text;         // 122, 18
  MappedField n12_number;       // 140, 2
  MappedField n13_number;       // 142, 2
  MappedField n14_text_length;  // 144, 2
  MappedField n15_zero;         // 146, 2
  MappedField n16_zero;         // 148, 2
};

// Bind every field of the layout to the record buffer of the open file, in table order.
void bind_old_person_record(int file_number, OldPersonRecord& record);
void bind_new_person_record(int file_number, NewPersonRecord& record);

// The text without its trailing spaces (code 32 only); a view into `text`.
TextView strip_trailing_spaces(TextView text);

// Fills all 16 fields of `new_record` from `old_record`. Its statements are numbered
// 500 to 650; the caller's statement boundary follows the last one.
void convert_person_record(const OldPersonRecord& old_record, NewPersonRecord& new_record);
