// One synthetic old-format record: a person record of 256 bytes or a marriage record of
// 128 bytes, filled with plausible names, places, sex codes, dates and numbers; the old
// record of any other converter filled by the kinds of its fields.
#pragma once

#include <cstdint>
#include <span>

#include "frame/converter_description.h"
#include "marriage/marriage_record.h"
#include "person/person_record.h"
#include "records/field_layout.h"
#include "tools/make_sample_files/sample_random.h"

// Fills all 256 bytes of `record` for person number `record_number` (counting from 1).
void fill_person_record(SampleRandom& random, std::uint32_t record_number,
                        std::span<std::uint8_t, OLD_PERSON_RECORD_LENGTH> record);

// Fills all 128 bytes of `record` for marriage number `record_number` (counting from 1).
void fill_marriage_record(SampleRandom& random, std::uint32_t record_number,
                          std::span<std::uint8_t, OLD_MARRIAGE_RECORD_LENGTH> record);

// Fills all of `record`, an old record of `program`, for its record number
// `record_number` (counting from 1).
void fill_old_record(const ConverterDescription& program, SampleRandom& random,
                     std::uint32_t record_number, std::span<std::uint8_t> record);

// Writes a date as a text of the old form, 11 characters: 05-JAN-1990.
// `month` 1 to 12, or 0 for an unreadable month name; `lower_case` writes jan.
void put_date_text(std::span<std::uint8_t, kind_width(FieldKind::DATE_TEXT)> field, int day,
                   int month, int year, bool lower_case);
