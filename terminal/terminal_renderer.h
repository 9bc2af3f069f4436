// Turns the text screen into the bytes that show it on an ECMA-48 / xterm terminal, given
// the renderer's own shadow of what the terminal shows now: only the cells that differ
// from it, a colour code only when the colour changes. Pure: bytes out, no I/O; the
// screen is only read.
#pragma once

#include <string>

#include "console/screen.h"

struct TerminalStyle {
  bool true_colour = false;  // 24-bit colour with the classic values, else 16-colour codes
  bool utf8 = true;          // else the ASCII stand-ins
  int rows = SCREEN_ROWS;    // the terminal's size; cells beyond it are not drawn
  int columns = SCREEN_COLUMNS;
};

struct TerminalShadow {
  ScreenCell cells[SCREEN_ROWS][SCREEN_COLUMNS];
  bool valid = false;  // false: what the terminal shows is unknown, repaint everything
  int attribute = -1;  // the colours in force on the terminal, -1 unknown
  int row = 0;         // where the terminal's cursor stands, 0 unknown
  int column = 0;
  int cursor_shown = -1;  // 1 shown, 0 hidden, -1 unknown
};

// Before the first frame and after a resize or a resume: the next frame repaints
// everything. (A frame the terminal has not taken in full is sent on, not repainted.)
void invalidate_shadow(TerminalShadow& shadow);

// Appends the bytes that bring the terminal from `shadow` to `screen` and updates the
// shadow. Appends nothing when the terminal shows the screen already.
void render_frame(const TextScreen& screen, TerminalShadow& shadow, const TerminalStyle& style,
                  std::string& out);

// The bytes that hand the terminal back after the last frame: default colours, the
// cursor shown at the screen's cursor, and a fresh line when that is inside a line so
// that what follows does not write over the last output.
void render_give_back(const TextScreen& screen, TerminalShadow& shadow, const TerminalStyle& style,
                      std::string& out);

// The colour code of an attribute.
std::string colour_code(TextAttribute attribute, bool true_colour);

// The screen as UTF-8 text: one line per row, trailing blanks trimmed, trailing empty
// rows left out.
std::string screen_as_text(const TextScreen& screen);
