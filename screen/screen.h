// The one text screen of a run: 25 rows of 80 cells, the current attribute and the
// cursor, with the output rules (wrapping, the deferred line break, scrolling of rows
// 1-24, the ten control codes). The model only; terminal/ shows it.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;
constexpr int SCROLL_AREA_LAST_ROW = 24;

// Bits 0-3 foreground, 4-6 background, 7 blink.
using TextAttribute = std::uint8_t;
constexpr TextAttribute START_ATTRIBUTE = 0x07;

// One cell as it reads: its character code and its attribute.
struct ScreenCell {
  std::uint8_t code = 32;
  TextAttribute attribute = START_ATTRIBUTE;
};

// The codes and the attributes of the cells are two planes, [row - 1][column - 1], so
// that a run of characters written in one attribute is two block moves.
struct TextScreen {
  std::uint8_t codes[SCREEN_ROWS][SCREEN_COLUMNS];
  TextAttribute attributes[SCREEN_ROWS][SCREEN_COLUMNS];
  TextAttribute current_attribute = START_ATTRIBUTE;
  int cursor_row = 1;
  int cursor_column = 1;  // 0 while a line break is deferred
  bool cursor_visible = false;
  // The screen has been cleared since the run began: from then on it is all the
  // program shows, and a console larger than it shows nothing beside it.
  bool cleared = false;

  // Blank in attribute 7.
  TextScreen();
};

// The cell at `row` and `column`, both counted from 1.
inline ScreenCell cell_at(const TextScreen& screen, int row, int column) {
  return {screen.codes[row - 1][column - 1], screen.attributes[row - 1][column - 1]};
}

// The one screen of the run. reserve_screen is the start-up's memory check for it: false
// when it cannot be had. It starts blank in attribute 7 with the cursor hidden.
bool reserve_screen();
void release_screen();
TextScreen& the_screen();
// The numbers written in the record loop are formed into the screen's cells only when
// something reads them: the_screen() and the device's notices form them first, and so
// does any write over their cells. This forms them now.
void form_unformed_numbers();
// Every number formed as it is written, for the tests that hold the two ways equal.
void form_numbers_at_once(bool at_once);

// Puts one code at the cursor. `last_of_write` says whether it ends the text handed to
// this write, which decides whether a break past column 80 of rows 24-25 is deferred.
void put_character(int code, bool last_of_write = true);

// put_character for every byte of `text`, the last one marked as the end of the write.
// No break check and no line-fit rule (prompts, the error line).
void put_characters(std::string_view text);

// Whether `code` is one of the ten codes below 32 that act rather than show.
constexpr bool acts_on_screen(std::uint8_t code) {
  constexpr std::uint32_t ACTING_CODES = (1u << 7) | (1u << 9) | (1u << 10) | (1u << 11) |
                                         (1u << 12) | (1u << 13) | (1u << 28) | (1u << 29) |
                                         (1u << 30) | (1u << 31);
  return code < 32 && ((ACTING_CODES >> code) & 1u) != 0;
}

// A text none of whose bytes acts, checked where it is made (when the program is built,
// for a constant), so that writing it stores its bytes without looking at them.
struct ShownText {
  std::string_view text;
  consteval explicit ShownText(std::string_view shown) : text(shown) {
    for (char c : shown) {
      if (acts_on_screen(static_cast<std::uint8_t>(c))) throw "a code that acts";
    }
  }
};

// Writes `text` at the cursor with the line-fit rule (a text that does not fit in the
// rest of the row starts on the next one, unless no row could hold it) and the break check.
void write_text(std::string_view text);
void write_text(ShownText text);
void write_number(double value);
// write_number of a whole number (a count, a length).
void write_whole_number(std::int64_t value);
void end_line();
void clear_screen();
void move_cursor(int row, int column);

constexpr int COLOUR_FOREGROUND_GIVEN = 4;
constexpr int COLOUR_BACKGROUND_GIVEN = 2;
void set_colour(int foreground, int background, int given_mask);

constexpr int MODE_GIVEN = 8;
constexpr int COLOUR_SWITCH_GIVEN = 4;
constexpr int ACTIVE_PAGE_GIVEN = 2;
constexpr int SHOWN_PAGE_GIVEN = 1;
void set_screen_mode(int mode, int colour_switch, int active_page, int shown_page, int given_mask);

void set_cursor_visible(bool visible);

// Sounds the bell on the device of the run, without waiting for it.
void beep();
