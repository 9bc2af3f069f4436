// Turns the text screen into the bytes that show it on an ECMA-48 / xterm terminal, given
// the renderer's own shadow of what the terminal shows now: only the cells that differ
// from it, a colour code only when the colour changes. Pure: bytes out, no I/O; the
// screen is only read.
#pragma once

#include <string>

#include "screen/screen.h"

struct TerminalStyle {
  bool true_colour = false;  // 24-bit colour with the classic values, else 16-colour codes
  bool colour = true;        // false (NO_COLOR): no colour codes, the terminal's own colours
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
  bool erased = false;    // the whole terminal has been erased since the shadow was valid
};

// Before the first frame and after a resize or a resume: the next frame repaints
// everything. (A frame the terminal has not taken in full is sent on, not repainted.)
void invalidate_shadow(TerminalShadow& shadow);

// Appends the bytes that bring the terminal from `shadow` to `screen` and updates the
// shadow. Appends nothing when the terminal shows the screen already. Once the screen
// has been cleared, a terminal larger than it is erased as a whole before a repaint, so
// that nothing from before stays visible beside or below it; nothing is ever drawn there.
void render_frame(const TextScreen& screen, TerminalShadow& shadow, const TerminalStyle& style,
                  std::string& out);

// The bytes that hand the terminal back after the last frame: default colours and the
// cursor shown at column 1 of the row below the last row that shows anything (a glyph,
// or a background other than black), scrolling the terminal one line when that row is
// its last, so that what follows leaves the whole screen readable above it. A screen
// that shows nothing (cleared in light grey on black) keeps the cursor where it stands.
void render_give_back(const TextScreen& screen, TerminalShadow& shadow, const TerminalStyle& style,
                      std::string& out);

// The give-back after a last frame that the terminal took only part of: what it shows is
// not known, so the cursor goes to column 1 below all of the screen's rows, shown, in
// default colours. Nothing of the shadow is known after it.
void render_short_give_back(TerminalShadow& shadow, const TerminalStyle& style, std::string& out);

// The colour code of an attribute.
std::string colour_code(TextAttribute attribute, bool true_colour);
// The code that shows an attribute without colours: the terminal's own, blinking or not.
std::string plain_code(TextAttribute attribute);

// The screen as UTF-8 text: one line per row, trailing blanks trimmed, trailing empty
// rows left out.
std::string screen_as_text(const TextScreen& screen);
