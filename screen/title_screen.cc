// The framed title screen: a red double-line frame on blue and the title in yellow set
// into its top line.
#include "screen/title_screen.h"

#include "screen/screen.h"
#include "values/text_ops.h"

namespace {

constexpr int LINE_LENGTH = 60;
constexpr int TITLE_CENTRE = 40;

constexpr int HORIZONTAL = 205;
constexpr int VERTICAL = 186;
constexpr int TOP_LEFT = 201;
constexpr int TOP_RIGHT = 187;
constexpr int BOTTOM_LEFT = 200;
constexpr int BOTTOM_RIGHT = 188;

constexpr int LIGHT_GREY = 7;
constexpr int BLUE = 1;
constexpr int RED = 4;
constexpr int YELLOW = 14;

void write_at(int row, int column, TextView text) {
  move_cursor(row, column);
  write_text(text);
}

// The corners are written over the ends of the horizontal lines.
void horizontal_line(int row, int left_corner, int right_corner) {
  write_at(row, FRAME_LEFT_COLUMN, repeat_char(LINE_LENGTH, HORIZONTAL));
  write_at(row, FRAME_LEFT_COLUMN, char_text(left_corner));
  write_at(row, FRAME_RIGHT_COLUMN, char_text(right_corner));
}

}  // namespace

void draw_title_frame() {
  horizontal_line(FRAME_TOP_ROW, TOP_LEFT, TOP_RIGHT);
  for (int row = FRAME_TOP_ROW + 1; row < FRAME_BOTTOM_ROW; ++row) {
    write_at(row, FRAME_LEFT_COLUMN, char_text(VERTICAL));
    write_at(row, FRAME_RIGHT_COLUMN, char_text(VERTICAL));
  }
  horizontal_line(FRAME_BOTTOM_ROW, BOTTOM_LEFT, BOTTOM_RIGHT);
}

int title_column(TextView title) { return TITLE_CENTRE - text_length(title) / 2; }

void show_title_screen(TextView title) {
  set_colour(LIGHT_GREY, BLUE, COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
  clear_screen();
  set_colour(RED, 0, COLOUR_FOREGROUND_GIVEN);
  draw_title_frame();
  set_colour(YELLOW, 0, COLOUR_FOREGROUND_GIVEN);
  write_at(FRAME_TOP_ROW, title_column(title), title);
  end_line();
}
