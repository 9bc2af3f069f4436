// The dates of the files as ISO dates (1974-09-20): the new files' date numbers
// (year * 10000 + month * 100 + day) and the old files' date texts (05-SEP-1974). A value
// that is no calendar date of the years 1 to 9999 has none.
#pragma once

#include <cstdint>
#include <optional>

#include "values/text.h"

struct CalendarDate {
  int year;
  int month;
  int day;
};

// The date of a date number; nothing for a month or day 0, 31 February, a year 0 or a
// negative number.
std::optional<CalendarDate> date_of_number(std::int32_t number);

// The date of an old date text: day in its first two places (digits, or a blank and a
// digit), any character, a month name of three letters in any case, any character, and
// four digits of the year; the number the converters make of such a text, as a date.
// Nothing for any other text, or for a day that the month does not have.
std::optional<CalendarDate> date_of_text(TextView text);

// "1974-09-20": 10 bytes at `out`; returns their end.
char* write_iso_date(char* out, CalendarDate date);
constexpr std::size_t ISO_DATE_LENGTH = 10;
