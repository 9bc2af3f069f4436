// Calendar checks of the Gregorian calendar, as both databases and ISO 8601 count it.
#include "show/iso_dates.h"

#include <string_view>

namespace {

// Lower case, because month_of_name lowers only the letters of the text before it compares them.
constexpr std::string_view MONTH_NAMES[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, since it indexes DAYS; checked() tests the month before it calls this.
int days_in_month(int year, int month) {
  constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : DAYS[month - 1];
}

std::optional<CalendarDate> checked(CalendarDate date) {
  if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12) return {};
  if (date.day < 1 || date.day > days_in_month(date.year, date.month)) return {};
  return date;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int digit(char c) { return c - '0'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads three characters without a length check, so the caller must pass three. 0 means no match,
// and checked() then refuses it as a month.
int month_of_name(TextView name) {
  for (int month = 1; month <= 12; ++month) {
    std::string_view known = MONTH_NAMES[month - 1];
    if (lower(name[0]) == known[0] && lower(name[1]) == known[1] && lower(name[2]) == known[2]) {
      return month;
    }
  }
  return 0;
}

// Fills from the right, so short values get leading zeros: year 74 in 4 places gives "0074".
void write_digits(char* out, int value, int places) {
  for (int i = places - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

std::optional<CalendarDate> date_of_number(std::int32_t number) {
  if (number < 0) return {};
  // 19740920 splits into 1974, 197409 % 100 = 9 and 20.
  return checked({number / 10000, number / 100 % 100, number % 100});
}

std::optional<CalendarDate> date_of_text(TextView text) {
  constexpr std::size_t DATE_TEXT_LENGTH = 11;
  // The exact length keeps every fixed position read below inside the text.
  if (text.size() != DATE_TEXT_LENGTH) return {};
  if (!is_digit(text[1]) || !(is_digit(text[0]) || text[0] == ' ')) return {};
  // A blank counts as zero tens: " 5" gives 5 and "15" gives 10 + 5.
  int day = (text[0] == ' ' ? 0 : digit(text[0]) * 10) + digit(text[1]);
  int month = month_of_name(text.substr(3, 3));
  int year = 0;
  for (char c : text.substr(7, 4)) {
    if (!is_digit(c)) return {};
    year = year * 10 + digit(c);
  }
  return checked({year, month, day});
}

// Writes no terminating zero; the caller goes on from the returned end.
char* write_iso_date(char* out, CalendarDate date) {
  write_digits(out, date.year, 4);
  out[4] = '-';
  write_digits(out + 5, date.month, 2);
  out[7] = '-';
  write_digits(out + 8, date.day, 2);
  return out + ISO_DATE_LENGTH;
}
