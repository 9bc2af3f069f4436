// The terminal renderer: cell differences against the shadow, cursor moves, colour codes.
#include "terminal/terminal_renderer.h"

#include <algorithm>

#include "values/cp437_glyphs.h"

namespace {

constexpr char HIDE_CURSOR[] = "\x1b[?25l";
constexpr char SHOW_CURSOR[] = "\x1b[?25h";
constexpr char DEFAULT_COLOURS[] = "\x1b[0m";
constexpr char ERASE_TERMINAL[] = "\x1b[2J";
constexpr TextAttribute BLINK = 0x80;
constexpr TextAttribute BACKGROUND = 0x70;

// The classic palette, colour numbers 0-15, as 0xRRGGBB.
constexpr unsigned CLASSIC_RGB[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The classic order has blue in bit 0 and red in bit 2; ANSI the other way round.
int ansi_index(int colour) { return (colour & 2) | ((colour & 1) << 2) | ((colour & 4) >> 2); }

// Decimal numbers joined by semicolons: colour 6, 0xAA5500, gives "170;85;0". `colour` must be
// 0-15, since it indexes the palette unchecked.
void append_rgb(std::string& out, int colour) {
  unsigned rgb = CLASSIC_RGB[colour];
  out += std::to_string(rgb >> 16) + ";" + std::to_string((rgb >> 8) & 0xFF) + ";" +
         std::to_string(rgb & 0xFF);
}

void move_to(std::string& out, TerminalShadow& shadow, int row, int column) {
  // Rows and columns count from 1, so a shadow row of 0 matches no target and forces the move to
  // be sent.
  if (shadow.row == row && shadow.column == column) return;
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  shadow.row = row;
  shadow.column = column;
}

bool same_cell(const ScreenCell& a, const ScreenCell& b) {
  return a.code == b.code && a.attribute == b.attribute;
}

void draw_cell(std::string& out, TerminalShadow& shadow, const TerminalStyle& style, int row,
               int column, const ScreenCell& cell) {
  move_to(out, shadow, row, column);
  // Without colours only the blink of an attribute is shown.
  int shown = style.colour ? cell.attribute : cell.attribute & BLINK;
  // The shadow keeps what is shown, not the raw attribute: without colours 0x1F and 0x07 both
  // count as 0, and no code goes out between them.
  if (shadow.attribute != shown) {
    out +=
        style.colour ? colour_code(cell.attribute, style.true_colour) : plain_code(cell.attribute);
    shadow.attribute = shown;
  }
  if (style.utf8) {
    append_utf8(out, cp437_glyph(cell.code));
  } else {
    out += cp437_ascii_glyph(cell.code);
  }
  shadow.cells[row - 1][column - 1] = cell;
  // Past the last column the terminal holds a pending wrap: the position is unknown.
  if (column == style.columns) {
    shadow.row = 0;
  } else {
    // The terminal has moved on by itself, so a changed cell right after this one needs no cursor
    // move.
    shadow.column = column + 1;
  }
}

// Sends the cells that differ from the shadow, or all of them when it is not valid, within the
// part that both the screen and the terminal have.
void draw_cells(const TextScreen& screen, TerminalShadow& shadow, const TerminalStyle& style,
                std::string& out) {
  bool full = !shadow.valid;
  int rows = std::min(SCREEN_ROWS, style.rows);
  int columns = std::min(SCREEN_COLUMNS, style.columns);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const ScreenCell cell = cell_at(screen, row, column);
      if (!full && same_cell(cell, shadow.cells[row - 1][column - 1])) continue;
      // Hidden at the first changed cell only, so a frame without changes sends nothing here; an
      // unknown state (-1) is hidden too.
      if (shadow.cursor_shown != 0) {
        out += HIDE_CURSOR;
        shadow.cursor_shown = 0;
      }
      draw_cell(out, shadow, style, row, column, cell);
    }
  }
  // Only cells inside the terminal were recorded. If it grows, the shadow must be invalidated, or
  // cells never sent could pass for unchanged.
  shadow.valid = true;
}

// The terminal is larger than the screen and may still show what was there before.
void erase_around(const TextScreen& screen, TerminalShadow& shadow, const TerminalStyle& style,
                  std::string& out) {
  bool larger = style.rows > SCREEN_ROWS || style.columns > SCREEN_COLUMNS;
  // Waits for a screen that has been cleared, then erases once until the shadow is next
  // invalidated.
  if (!screen.cleared || shadow.erased || !larger) return;
  // Default colours go first because many terminals fill erased cells with the current background.
  out += DEFAULT_COLOURS;
  out += ERASE_TERMINAL;
  // The erase took the drawn cells too, so draw_cells must send each again. It does not move the
  // cursor, so the shadow's position still holds.
  shadow.valid = false;
  shadow.attribute = -1;
  shadow.erased = true;
}

bool shows_something(const ScreenCell& cell, const TerminalStyle& style) {
  // A blank on a coloured background counts as showing, but only when colours are sent: a space
  // with 0x17 counts in colour and not without.
  return cp437_glyph(cell.code) != U' ' || (style.colour && (cell.attribute & BACKGROUND) != 0);
}

// The last row of those drawn that shows something; 0 when none does.
int last_row_showing(const TextScreen& screen, const TerminalStyle& style) {
  for (int row = std::min(SCREEN_ROWS, style.rows); row >= 1; --row) {
    for (int column = 1; column <= std::min(SCREEN_COLUMNS, style.columns); ++column) {
      if (shows_something(cell_at(screen, row, column), style)) return row;
    }
  }
  return 0;
}

// A deferred line break shows the cursor at column 80 of its row.
void place_cursor(const TextScreen& screen, TerminalShadow& shadow, const TerminalStyle& style,
                  std::string& out) {
  // The inner max keeps the upper bound at 1 or more, as std::clamp needs, even if the terminal
  // reports 0 rows.
  int row = std::clamp(screen.cursor_row, 1, std::max(1, std::min(SCREEN_ROWS, style.rows)));
  int column = screen.cursor_column == 0 ? SCREEN_COLUMNS : screen.cursor_column;
  column = std::clamp(column, 1, std::max(1, std::min(SCREEN_COLUMNS, style.columns)));
  move_to(out, shadow, row, column);
}

}  // namespace

// Sets values that no real state equals, so the next frame sends its position, colours and cells
// afresh. The old cells may stay, as `valid` guards them.
void invalidate_shadow(TerminalShadow& shadow) {
  shadow.valid = false;
  shadow.attribute = -1;
  shadow.row = 0;
  shadow.column = 0;
  shadow.cursor_shown = -1;
  shadow.erased = false;
}

// Bit 7 is blink, bits 4-6 the background, bits 0-3 the foreground. 0x1E without true colour:
// foreground 14 gives 93, background 1 gives 44, so "\x1b[0;93;44m". The leading 0 clears a blink
// left from the code before.
std::string colour_code(TextAttribute attribute, bool true_colour) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  std::string out = "\x1b[0;";
  if ((attribute & 0x80) != 0) out += "5;";
  if (true_colour) {
    out += "38;2;";
    append_rgb(out, foreground);
    out += ";48;2;";
    append_rgb(out, background);
  } else {
    out += std::to_string((foreground < 8 ? 30 : 90) + ansi_index(foreground & 7));
    out += ";" + std::to_string(40 + ansi_index(background));
  }
  return out + "m";
}

std::string plain_code(TextAttribute attribute) {
  return (attribute & BLINK) != 0 ? "\x1b[0;5m" : DEFAULT_COLOURS;
}

// Erasing comes first because it invalidates the shadow that draw_cells compares with; the cursor
// comes last because drawing moves it. The shadow changes as bytes are appended, so it is right
// only if all of `out` reaches the terminal.
void render_frame(const TextScreen& screen, TerminalShadow& shadow, const TerminalStyle& style,
                  std::string& out) {
  erase_around(screen, shadow, style, out);
  draw_cells(screen, shadow, style, out);
  if (screen.cursor_visible) {
    place_cursor(screen, shadow, style, out);
    if (shadow.cursor_shown != 1) out += SHOW_CURSOR;
    shadow.cursor_shown = 1;
  } else if (shadow.cursor_shown != 0) {
    out += HIDE_CURSOR;
    shadow.cursor_shown = 0;
  }
}

// Column 1 of the row below `last`, in default colours.
void move_below(TerminalShadow& shadow, const TerminalStyle& style, int last, std::string& out) {
  if (last < style.rows) {
    move_to(out, shadow, last + 1, 1);
  } else {
    // Below the terminal's last row: one line feed scrolls it up, in default colours.
    move_to(out, shadow, last, 1);
    out += "\n";
    // Whether a line feed also returns to column 1 depends on the terminal's output processing, so
    // the position counts as unknown.
    shadow.row = 0;
  }
}

void render_give_back(const TextScreen& screen, TerminalShadow& shadow, const TerminalStyle& style,
                      std::string& out) {
  // Sent before move_below, so that a row scrolled in does not take the last cell's background.
  out += DEFAULT_COLOURS;
  shadow.attribute = -1;
  int last = last_row_showing(screen, style);
  if (last == 0) {
    // Nothing shows, so there is nothing to get below and the cursor goes to its own place.
    place_cursor(screen, shadow, style, out);
  } else {
    move_below(shadow, style, last, out);
  }
  out += SHOW_CURSOR;
  shadow.cursor_shown = 1;
}

// Has no screen to look at, so it takes the last row that could be drawn as used. Forgetting the
// shadow first makes sure the cursor move is in the bytes.
void render_short_give_back(TerminalShadow& shadow, const TerminalStyle& style, std::string& out) {
  invalidate_shadow(shadow);
  out += DEFAULT_COLOURS;
  move_below(shadow, style, std::min(SCREEN_ROWS, style.rows), out);
  out += SHOW_CURSOR;
  shadow.cursor_shown = 1;
}

// Blanks at the end of a row and empty rows at the end are dropped, while empty rows in between
// stay as empty lines. A blank screen gives an empty string.
std::string screen_as_text(const TextScreen& screen) {
  std::string text;
  std::size_t kept = 0;  // length of `text` up to the last row that is not empty
  for (const auto& row : screen.codes) {
    std::string line;
    std::size_t used = 0;
    for (std::uint8_t code : row) {
      append_utf8(line, cp437_glyph(code));
      // Counted in bytes, since a glyph may take several in UTF-8; the cut falls right after a
      // whole glyph.
      if (cp437_glyph(code) != U' ') used = line.size();
    }
    line.resize(used);
    text += line + "\n";
    if (used > 0) kept = text.size();
  }
  text.resize(kept);
  return text;
}
