// The screen model and its output rules: shown characters and the ten control codes,
// wrapping with the deferred line break of rows 24-25, scrolling of rows 1-24 only.
#include "screen/screen.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "errors/error_numbers.h"
#include "errors/failures.h"
#include "run/break_key.h"
#include "screen/console_device.h"
#include "values/byte_moves.h"
#include "values/number_text.h"

namespace {

constexpr int BLANK = 32;
constexpr int LINE_END = 13;
constexpr int TAB_WIDTH = 8;

// The run's screen, which the frame owns and lends here: a global because every
// statement that writes draws on the one screen without being handed it.
TextScreen* screen = nullptr;

// A whole number the record loop wrote whose digits are not formed yet: its cells (the
// number's form and the blank after it) have their attribute and the cursor has passed
// them, but their codes are formed only when something reads the screen (the device, a
// copy of it) or writes over them. Two of them: the loop writes its counter and the file
// length each turn, each in the same cells as the turn before.
struct UnformedNumber {
  bool waiting = false;
  int row = 0;  // counted from 0, as the cells are
  int column = 0;
  int length = 0;  // of the form and its blank
  std::int64_t value = 0;
  std::int64_t low = 0;  // the values whose forms have this length
  std::int64_t high = 0;
};
constexpr int UNFORMED_NUMBERS = 2;
UnformedNumber unformed[UNFORMED_NUMBERS];
bool numbers_formed_at_once = false;
// Below this a whole number's form is its sign and its digits, whether it comes as a
// number of any kind or as a whole number.
constexpr std::int64_t UNFORMED_LIMIT = 1'000'000'000'000'000;

void form_number(TextScreen& s, UnformedNumber& number) {
  NumberFormBuffer buffer;
  std::string_view form = write_number_form(static_cast<double>(number.value), buffer);
  char* cells = reinterpret_cast<char*>(&s.codes[number.row][number.column]);
  move_bytes(cells, form.data(), form.size());
  cells[form.size()] = static_cast<char>(BLANK);
  number.waiting = false;
}

// Forms the numbers waiting in cells `column` to `column + length - 1` of `row`.
void form_numbers_over(TextScreen& s, int row, int column, int length) {
  for (UnformedNumber& number : unformed) {
    if (number.waiting && number.row == row && number.column < column + length &&
        column < number.column + number.length) {
      form_number(s, number);
    }
  }
}

void form_all_numbers(TextScreen& s) {
  for (UnformedNumber& number : unformed) {
    if (number.waiting) form_number(s, number);
  }
}

void place_cursor(TextScreen& s, int row, int column) {
  s.cursor_row = row;
  s.cursor_column = column;
}

void blank_row(TextScreen& s, int row) {
  form_numbers_over(s, row - 1, 0, SCREEN_COLUMNS);
  std::fill(std::begin(s.codes[row - 1]), std::end(s.codes[row - 1]), BLANK);
  std::fill(std::begin(s.attributes[row - 1]), std::end(s.attributes[row - 1]),
            s.current_attribute);
}

// Out of line: the writes of the record loop never scroll, and should not pay for it.
[[gnu::noinline]] void scroll_up(TextScreen& s) {
  form_all_numbers(s);
  std::copy(&s.codes[1][0], &s.codes[SCROLL_AREA_LAST_ROW][0], &s.codes[0][0]);
  std::copy(&s.attributes[1][0], &s.attributes[SCROLL_AREA_LAST_ROW][0], &s.attributes[0][0]);
  blank_row(s, SCROLL_AREA_LAST_ROW);
}

void clear_cells(TextScreen& s) {
  for (int row = 1; row <= SCREEN_ROWS; ++row) blank_row(s, row);
  place_cursor(s, 1, 1);
  s.cleared = true;
}

// Line end: the next row, or on rows 24 and 25 a scroll and column 1 of row 24.
void next_line(TextScreen& s) {
  if (s.cursor_row < SCROLL_AREA_LAST_ROW) {
    place_cursor(s, s.cursor_row + 1, 1);
    return;
  }
  scroll_up(s);
  place_cursor(s, SCROLL_AREA_LAST_ROW, 1);
}

// Past column 80 on rows 24-25 the break waits for the next character when this one
// ended the write, so a text ending in the last cell of row 24 does not scroll yet.
void advance(TextScreen& s, bool last_of_write) {
  if (s.cursor_column < SCREEN_COLUMNS) {
    place_cursor(s, s.cursor_row, s.cursor_column + 1);
  } else if (s.cursor_row < SCROLL_AREA_LAST_ROW) {
    place_cursor(s, s.cursor_row + 1, 1);
  } else if (last_of_write) {
    place_cursor(s, SCROLL_AREA_LAST_ROW, 0);
  } else {
    scroll_up(s);
    place_cursor(s, SCROLL_AREA_LAST_ROW, 1);
  }
}

void show_code(TextScreen& s, int code, bool last_of_write) {
  form_numbers_over(s, s.cursor_row - 1, s.cursor_column - 1, 1);
  s.codes[s.cursor_row - 1][s.cursor_column - 1] = static_cast<std::uint8_t>(code);
  s.attributes[s.cursor_row - 1][s.cursor_column - 1] = s.current_attribute;
  advance(s, last_of_write);
}

void tab(TextScreen& s, bool last_of_write) {
  int blanks = TAB_WIDTH - (s.cursor_column - 1) % TAB_WIDTH;
  for (int i = 1; i <= blanks; ++i) show_code(s, BLANK, last_of_write && i == blanks);
}

void cursor_right(TextScreen& s) {
  if (s.cursor_column < SCREEN_COLUMNS) {
    place_cursor(s, s.cursor_row, s.cursor_column + 1);
  } else if (s.cursor_row < SCROLL_AREA_LAST_ROW) {
    place_cursor(s, s.cursor_row + 1, 1);
  }
}

void cursor_left(TextScreen& s) {
  if (s.cursor_column > 1) {
    place_cursor(s, s.cursor_row, s.cursor_column - 1);
  } else if (s.cursor_row > 1) {
    place_cursor(s, s.cursor_row - 1, SCREEN_COLUMNS);
  }
}

// Acts on a control code; false for a code that is shown as its glyph.
bool control_code(TextScreen& s, int code, bool last_of_write) {
  switch (code) {
    case 7:
      beep();
      return true;
    case 9:
      tab(s, last_of_write);
      return true;
    case 10:
    case 13:
      next_line(s);
      return true;
    case 11:
      place_cursor(s, 1, 1);
      return true;
    case 12:
      clear_cells(s);
      return true;
    case 28:
      cursor_right(s);
      return true;
    case 29:
      cursor_left(s);
      return true;
    case 30:
      if (s.cursor_row > 1) place_cursor(s, s.cursor_row - 1, s.cursor_column);
      return true;
    case 31:
      if (s.cursor_row < SCROLL_AREA_LAST_ROW) place_cursor(s, s.cursor_row + 1, s.cursor_column);
      return true;
    default:
      return false;
  }
}

// A text that does not fit in the rest of the row starts on the next one, unless it
// could not fit in any row.
void fit_line(int length) {
  const TextScreen& s = *screen;
  if (length <= SCREEN_COLUMNS && s.cursor_column + length - 1 > SCREEN_COLUMNS) {
    put_character(LINE_END);
  }
}

// Whether a run of `length` shown characters fits in the rest of the cursor's row, with
// no break waiting: it is then stored in one pass.
bool run_fits(const TextScreen& s, std::size_t length) {
  return s.cursor_column != 0 && length != 0 &&
         static_cast<std::size_t>(s.cursor_column) + length - 1 <= SCREEN_COLUMNS;
}

// Stores a run that fits (and holds no code that acts) as cells from the cursor; the cells
// and the cursor end up as putting its bytes one by one leaves them.
void store_run(TextScreen& s, std::string_view run) {
  const int row = s.cursor_row - 1;
  const int column = s.cursor_column - 1;
  form_numbers_over(s, row, column, static_cast<int>(run.size()));
  move_bytes(reinterpret_cast<char*>(&s.codes[row][column]), run.data(), run.size());
  fill_bytes(reinterpret_cast<char*>(&s.attributes[row][column]),
             static_cast<char>(s.current_attribute), run.size());
  // The last character decides, as it does byte by byte, what passing column 80 does.
  place_cursor(s, s.cursor_row, s.cursor_column + static_cast<int>(run.size()) - 1);
  advance(s, true);
}

// A text written with the line-fit rule: as one run when it fits and `plain` (none of
// its bytes acts), else byte by byte.
void write_run(std::string_view text, bool plain) {
  fit_line(static_cast<int>(text.size()));
  TextScreen& s = *screen;
  if (plain && run_fits(s, text.size())) {
    store_run(s, text);
  } else {
    put_characters(text);
  }
  screen_has_changed(s);
}

// The length of the form of `value` below UNFORMED_LIMIT, its sign (or blank) and
// digits, and the least and the greatest value whose forms have that length.
struct FormLength {
  int length;
  std::int64_t low;
  std::int64_t high;
};

FormLength whole_form_length(std::int64_t value) {
  std::int64_t magnitude = value < 0 ? -value : value;
  FormLength form{2, 0, 9};
  for (std::int64_t power = 10; magnitude >= power; power *= 10) {
    form = {form.length + 1, power, power * 10 - 1};
  }
  if (value < 0) form = {form.length, -form.high, std::min<std::int64_t>(-form.low, -1)};
  return form;
}

// The cells of a number that waits: their attribute, the cursor past them.
void pass_unformed_number(TextScreen& s, const UnformedNumber& number) {
  fill_bytes(reinterpret_cast<char*>(&s.attributes[number.row][number.column]),
             static_cast<char>(s.current_attribute), static_cast<std::size_t>(number.length));
  place_cursor(s, s.cursor_row, s.cursor_column + number.length - 1);
  advance(s, true);
  screen_has_changed(s);
}

// write_number_run of the form of `value` (below UNFORMED_LIMIT) and its blank, with the
// digits left unformed when it fits in the rest of the row, as it does in the record loop.
// Cells and cursor end up as writing the form leaves them, but for the codes, which wait.
void write_unformed_number(std::int64_t value) {
  TextScreen& s = *screen;
  // A number of the same length in the cells of one that waits: the line fits as it did
  // for that one, and the new form covers its cells whole.
  for (UnformedNumber& number : unformed) {
    if (number.waiting && number.row == s.cursor_row - 1 && number.column == s.cursor_column - 1 &&
        value >= number.low && value <= number.high) {
      number.value = value;
      pass_unformed_number(s, number);
      return;
    }
  }
  const FormLength form = whole_form_length(value);
  const int length = form.length + 1;
  fit_line(length);
  if (!run_fits(s, static_cast<std::size_t>(length))) {
    NumberFormBuffer buffer;
    std::string_view shown = write_number_form(static_cast<double>(value), buffer);
    buffer.bytes[shown.size()] = ' ';
    put_characters(std::string_view(buffer.bytes, shown.size() + 1));
    screen_has_changed(s);
    return;
  }
  const int row = s.cursor_row - 1;
  const int column = s.cursor_column - 1;
  form_numbers_over(s, row, column, length);
  UnformedNumber* slot = nullptr;
  for (UnformedNumber& number : unformed) {
    if (!number.waiting) slot = &number;
  }
  if (slot == nullptr) {
    slot = &unformed[0];
    form_number(s, *slot);
  }
  *slot = UnformedNumber{true, row, column, length, value, form.low, form.high};
  pass_unformed_number(s, *slot);
}

// A break past column 80 of rows 24-25 that waited for the next character happens now.
void take_deferred_break(TextScreen& s) {
  if (s.cursor_column == 0) {
    scroll_up(s);
    place_cursor(s, SCROLL_AREA_LAST_ROW, 1);
  }
}

// The display form and the blank after it are one run of shown characters (a sign,
// digits, a point and an exponent), built on the stack and only passed on.
void write_number_run(std::string_view form, NumberFormBuffer& buffer) {
  buffer.bytes[form.size()] = ' ';
  write_run(std::string_view(buffer.bytes, form.size() + 1), true);
}

}  // namespace

TextScreen::TextScreen() {
  std::memset(codes, BLANK, sizeof codes);
  std::memset(attributes, START_ATTRIBUTE, sizeof attributes);
}

bool reserve_screen() {
  for (UnformedNumber& number : unformed) number.waiting = false;
  delete screen;
  screen = new (std::nothrow) TextScreen;
  return screen != nullptr;
}

void release_screen() {
  for (UnformedNumber& number : unformed) number.waiting = false;
  delete screen;
  screen = nullptr;
}

TextScreen& the_screen() {
  form_all_numbers(*screen);
  return *screen;
}

void form_unformed_numbers() { form_all_numbers(*screen); }

void form_numbers_at_once(bool at_once) {
  form_all_numbers(*screen);
  numbers_formed_at_once = at_once;
}

void put_character(int code, bool last_of_write) {
  TextScreen& s = *screen;
  take_deferred_break(s);
  if (!control_code(s, code, last_of_write)) show_code(s, code, last_of_write);
}

void put_characters(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    put_character(static_cast<std::uint8_t>(text[i]), i + 1 == text.size());
  }
}

void write_text(std::string_view text) {
  check_break();
  bool plain = std::none_of(text.begin(), text.end(),
                            [](char c) { return acts_on_screen(static_cast<std::uint8_t>(c)); });
  write_run(text, plain);
}

void write_text(ShownText text) {
  check_break();
  write_run(text.text, true);
}

void write_number(double value) {
  check_break();
  // A whole number's form is the one of the whole number; NaN and the infinities fail.
  if (!numbers_formed_at_once && value > -static_cast<double>(UNFORMED_LIMIT) &&
      value < static_cast<double>(UNFORMED_LIMIT) &&
      static_cast<double>(static_cast<std::int64_t>(value)) == value) {
    write_unformed_number(static_cast<std::int64_t>(value));
    return;
  }
  NumberFormBuffer buffer;
  write_number_run(write_number_form(value, buffer), buffer);
}

void write_whole_number(std::int64_t value) {
  check_break();
  if (!numbers_formed_at_once && value > -UNFORMED_LIMIT && value < UNFORMED_LIMIT) {
    write_unformed_number(value);
    return;
  }
  NumberFormBuffer buffer;
  write_number_run(write_number_form(static_cast<double>(value), buffer), buffer);
}

// The line end's own rule, put_character(13) without the choice among the codes.
void end_line() {
  TextScreen& s = *screen;
  take_deferred_break(s);
  next_line(s);
  screen_has_changed(s);
}

void clear_screen() {
  clear_cells(*screen);
  screen_has_changed(*screen);
}

void move_cursor(int row, int column) {
  if (row < 1 || row > SCREEN_ROWS || column < 1 || column > SCREEN_COLUMNS) {
    report_error(ERROR_ILLEGAL_ARGUMENT);
  }
  place_cursor(*screen, row, column);
}

void set_colour(int foreground, int background, int given_mask) {
  TextScreen& s = *screen;
  if ((given_mask & COLOUR_FOREGROUND_GIVEN) != 0) {
    if (foreground < 0 || foreground > 31) report_error(ERROR_ILLEGAL_ARGUMENT);
    // 16-31 are the same colours blinking.
    int blink = foreground >= 16 ? 0x80 : 0;
    s.current_attribute =
        static_cast<TextAttribute>((s.current_attribute & 0x70) | blink | (foreground & 0x0F));
  }
  if ((given_mask & COLOUR_BACKGROUND_GIVEN) != 0) {
    if (background < 0 || background > 15) report_error(ERROR_ILLEGAL_ARGUMENT);
    s.current_attribute =
        static_cast<TextAttribute>((s.current_attribute & 0x8F) | ((background & 0x07) << 4));
  }
}

// The console is always an 80 x 25 colour text screen with a single page, so a valid
// request changes nothing; only text mode can be had.
void set_screen_mode(int mode, int colour_switch, int active_page, int shown_page, int given_mask) {
  (void)colour_switch;
  if ((given_mask & MODE_GIVEN) != 0 && mode != 0) report_error(ERROR_ILLEGAL_ARGUMENT);
  if ((given_mask & ACTIVE_PAGE_GIVEN) != 0 && (active_page < 0 || active_page > 3)) {
    report_error(ERROR_ILLEGAL_ARGUMENT);
  }
  if ((given_mask & SHOWN_PAGE_GIVEN) != 0 && (shown_page < 0 || shown_page > 3)) {
    report_error(ERROR_ILLEGAL_ARGUMENT);
  }
}

void set_cursor_visible(bool visible) { screen->cursor_visible = visible; }

void beep() { console_device().sound_beep(); }
