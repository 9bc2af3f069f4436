// The terminal renderer: exact bytes for frames, colours, glyphs, cursor and the text form.
#include "terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "values/cp437_glyphs.h"

namespace {

// The fields not set here keep the TerminalStyle defaults, so colour stays as the default has it;
// a test that wants no colours switches them off itself.
TerminalStyle small_terminal(int rows, int columns, bool utf8 = true) {
  TerminalStyle style;
  style.rows = rows;
  style.columns = columns;
  style.utf8 = utf8;
  return style;
}

// Gives back the bytes of this one frame. The shadow carries what the terminal shows from call to
// call, so the order of calls matters: the same shadow passed again yields only the differences, a
// fresh one a full repaint.
std::string frame(const TextScreen& screen, TerminalShadow& shadow, const TerminalStyle& style) {
  std::string out;
  render_frame(screen, shadow, style, out);
  return out;
}

// Rows and columns count from 1, as in the terminal's own cursor sequences, while the arrays start
// at 0. Nothing is range-checked, and the screen's cursor does not move.
void put(TextScreen& screen, int row, int column, int code, TextAttribute attribute) {
  screen.codes[row - 1][column - 1] = static_cast<std::uint8_t>(code);
  screen.attributes[row - 1][column - 1] = attribute;
}

// Fails on any control byte outside a complete CSI sequence.
bool only_sequences_and_printables(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // As unsigned char, the bytes of a UTF-8 glyph (0x80 and up) pass as printable; as negative
    // chars they would fall below 0x20 and count as control bytes.
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return false;
      // Skips ESC and '[', then the parameter bytes. In "\x1b[0;37;40m" the inner loop stops at
      // 'm', the final byte, and the outer loop's ++i steps over it.
      i += 2;
      while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x3f) ++i;
      // A sequence cut off at the end of the bytes fails here, as does one with a wrong final
      // byte.
      if (i >= bytes.size() || bytes[i] < 0x40 || bytes[i] > 0x7e) return false;
    } else if (b < 0x20 || b == 0x7f) {
      return false;
    }
  }
  return true;
}

TEST(TerminalRenderer, FirstFrameDrawsEveryCellThenOnlyTheCellsThatDifferFromTheShadow) {
  TextScreen screen;
  TerminalShadow shadow;
  TerminalStyle style = small_terminal(2, 3);
  // Row 2 needs its own cursor move but no second colour code, as the colour of row 1 is still in
  // force.
  EXPECT_EQ(frame(screen, shadow, style), "\x1b[?25l\x1b[1;1H\x1b[0;37;40m   \x1b[2;1H   ");
  EXPECT_EQ(frame(screen, shadow, style), "");  // nothing changed

  // After 'A' the terminal's cursor already stands at column 3, so 'B' needs no move.
  put(screen, 1, 2, 'A', 0x07);
  put(screen, 1, 3, 'B', 0x07);
  EXPECT_EQ(frame(screen, shadow, style), "\x1b[1;2HAB");

  // Cell (2,2) between the two is unchanged and is jumped over with a move; the colour code is
  // sent once for both.
  put(screen, 2, 1, 'C', 0x1E);
  put(screen, 2, 3, 'D', 0x1E);
  EXPECT_EQ(frame(screen, shadow, style), "\x1b[2;1H\x1b[0;93;44mC\x1b[2;3HD");

  // A cell changed and set back before the next frame is what the terminal shows already.
  put(screen, 1, 1, 'Z', 0x07);
  put(screen, 1, 1, ' ', 0x07);
  EXPECT_EQ(frame(screen, shadow, style), "");
  // The last cell drawn was 'D' in 0x1E, so attribute 0x07 has to be sent again although this cell
  // always had it.
  put(screen, 1, 1, 'Z', 0x07);
  EXPECT_EQ(frame(screen, shadow, style), "\x1b[1;1H\x1b[0;37;40mZ");
}

TEST(TerminalRenderer, ColourCodesMapTheClassicPaletteToAnsiAndTo24Bit) {
  struct Case {
    TextAttribute attribute;
    const char* sixteen;
    const char* true_colour;
  };
  // The low four bits are the foreground, the next three the background, the top bit the blink.
  // The palette counts blue as 1 and red as 4, ANSI the other way round: 0x1E has background 1,
  // which becomes 44, and foreground 14 = 8 + 6, which becomes 90 + 3 = 93. Colour 6 is brown in
  // 24 bits (170;85;0), not a dark yellow with equal red and green.
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m", "\x1b[0;38;2;170;170;170;48;2;0;0;0m"},
      {0x17, "\x1b[0;37;44m", "\x1b[0;38;2;170;170;170;48;2;0;0;170m"},
      {0x14, "\x1b[0;31;44m", "\x1b[0;38;2;170;0;0;48;2;0;0;170m"},
      {0x1E, "\x1b[0;93;44m", "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
      {0x06, "\x1b[0;33;40m", "\x1b[0;38;2;170;85;0;48;2;0;0;0m"},
      {0x63, "\x1b[0;36;43m", "\x1b[0;38;2;0;170;170;48;2;170;85;0m"},
      {0x78, "\x1b[0;90;47m", "\x1b[0;38;2;85;85;85;48;2;170;170;170m"},
      {0x5D, "\x1b[0;95;45m", "\x1b[0;38;2;255;85;255;48;2;170;0;170m"},
      {0x89, "\x1b[0;5;94;40m", "\x1b[0;5;38;2;85;85;255;48;2;0;0;0m"},
      {0x2F, "\x1b[0;97;42m", "\x1b[0;38;2;255;255;255;48;2;0;170;0m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_code(c.attribute, false), c.sixteen) << int(c.attribute);
    EXPECT_EQ(colour_code(c.attribute, true), c.true_colour) << int(c.attribute);
  }
}

TEST(TerminalRenderer, CellsShowCodePage437GlyphsNeverControlBytes) {
  TextScreen screen;
  // Codes 7, 13, 27 and 127 would act as control bytes if sent raw; 0 and 255 must come out as
  // blanks.
  const int codes[] = {0, 1, 7, 13, 27, 127, 201, 255, 65};
  for (int i = 0; i < 9; ++i) put(screen, 1, i + 1, codes[i], 0x07);
  TerminalShadow shadow;
  EXPECT_EQ(frame(screen, shadow, small_terminal(1, 9)),
            "\x1b[?25l\x1b[1;1H\x1b[0;37;40m ☺•♪←⌂╔ A");
  // The screen has not changed since the last frame, so only a new shadow gets all nine cells
  // drawn again.
  TerminalShadow ascii_shadow;
  EXPECT_EQ(frame(screen, ascii_shadow, small_terminal(1, 9, false)),
            "\x1b[?25l\x1b[1;1H\x1b[0;37;40m o*?<?+ A");

  // The 256 codes fill rows 1 to 4; code 255 lands on row 1 + 3, column 1 + 15.
  for (int code = 0; code < 256; ++code) put(screen, 1 + code / 80, 1 + code % 80, code, 0x07);
  for (bool utf8 : {true, false}) {
    TerminalShadow fresh;
    std::string bytes = frame(screen, fresh, small_terminal(25, 80, utf8));
    EXPECT_TRUE(only_sequences_and_printables(bytes)) << utf8;
  }
}

TEST(TerminalRenderer, CursorShowsOnlyWhenVisibleAndADeferredBreakShowsAtColumn80) {
  TextScreen screen;
  TerminalShadow shadow;
  TerminalStyle style;
  // This first frame is drawn only to fill the shadow, so that the checks below see cursor bytes
  // alone.
  frame(screen, shadow, style);

  screen.cursor_visible = true;
  screen.cursor_row = 10;
  screen.cursor_column = 37;
  EXPECT_EQ(frame(screen, shadow, style), "\x1b[10;37H\x1b[?25h");

  // Drawing a cell hides the cursor while it moves, then puts it back.
  put(screen, 10, 37, 'x', 0x07);
  // The 'x' goes where the cursor already stands and leaves it at column 38, just where the screen
  // wants it, so neither step needs a move.
  screen.cursor_column = 38;
  EXPECT_EQ(frame(screen, shadow, style), "\x1b[?25lx\x1b[?25h");

  // Column 0 is shown at column 80 of the same row, not of the row above. The cursor is already
  // visible, so the move is all that is sent.
  screen.cursor_row = 24;
  screen.cursor_column = 0;
  EXPECT_EQ(frame(screen, shadow, style), "\x1b[24;80H");

  EXPECT_EQ(frame(screen, shadow, style), "");  // nothing moved

  screen.cursor_visible = false;
  EXPECT_EQ(frame(screen, shadow, style), "\x1b[?25l");
  screen.cursor_row = 3;
  EXPECT_EQ(frame(screen, shadow, style), "");  // a hidden cursor is not followed
}

TEST(TerminalRenderer, ASmallerTerminalGetsWhatFitsAndARepaintAfterInvalidation) {
  TextScreen screen;
  put(screen, 1, 1, 'a', 0x07);
  put(screen, 1, 3, 'c', 0x07);
  put(screen, 3, 1, 'z', 0x07);
  TerminalShadow shadow;
  TerminalStyle tiny = small_terminal(1, 2);
  EXPECT_EQ(frame(screen, shadow, tiny), "\x1b[?25l\x1b[1;1H\x1b[0;37;40ma ");
  // Forgetting the shadow brings the unchanged 'a' back too, along with the cursor hiding, the
  // move and the colour code of a first frame.
  invalidate_shadow(shadow);
  EXPECT_EQ(frame(screen, shadow, small_terminal(1, 3)), "\x1b[?25l\x1b[1;1H\x1b[0;37;40ma c");
}

// The cursor ends below everything the screen shows, so that the shell's prompt leaves
// it readable; a screen that shows nothing keeps the cursor where it is.
TEST(TerminalRenderer, GivingBackPutsTheCursorBelowTheLastRowThatShowsAnything) {
  struct Case {
    const char* name;
    std::function<void(TextScreen&)> draw;
    TerminalStyle style;
    std::string bytes;
  };
  TerminalStyle no_colour;
  no_colour.colour = false;
  // A blank on a blue background is visible, so it counts as something shown, but only while
  // colours are on.
  auto blue_rows = [](TextScreen& screen) {
    for (int row = 1; row <= SCREEN_ROWS; ++row) put(screen, row, 40, ' ', 0x17);
  };
  // With the last shown row at 25, a terminal of 25 rows has no line below it, so a newline on row
  // 25 scrolls one in; a terminal of 30 just moves to row 26. The glyph on row 12 also leads to
  // row 13, and only column 1 instead of 27 tells it from the cursor staying put.
  const Case cases[] = {
      {"nothing shows", [](TextScreen&) {}, TerminalStyle{}, "\x1b[0m\x1b[13;27H\x1b[?25h"},
      {"a glyph on row 12", [](TextScreen& screen) { put(screen, 12, 80, 'E', 0x07); },
       TerminalStyle{}, "\x1b[0m\x1b[13;1H\x1b[?25h"},
      {"a blue blank on the last row of a terminal of 25", blue_rows, TerminalStyle{},
       "\x1b[0m\x1b[25;1H\n\x1b[?25h"},
      {"the same on a terminal of 30", blue_rows, small_terminal(30, 80),
       "\x1b[0m\x1b[26;1H\x1b[?25h"},
      {"without colours a blue blank shows nothing", blue_rows, no_colour,
       "\x1b[0m\x1b[13;27H\x1b[?25h"},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.cursor_row = 13;
    screen.cursor_column = 27;
    c.draw(screen);
    TerminalShadow shadow;
    std::string out;
    render_give_back(screen, shadow, c.style, out);
    EXPECT_EQ(out, c.bytes) << c.name;
  }
}

// After a last frame the terminal took only part of, the cursor goes below all of the
// screen's rows, whatever the screen shows, and nothing of the shadow stays known.
TEST(TerminalRenderer, TheShortGiveBackPutsTheCursorBelowTheWholeScreen) {
  struct Case {
    TerminalStyle style;
    const char* bytes;
  } cases[] = {
      {TerminalStyle{}, "\x1b[0m\x1b[25;1H\n\x1b[?25h"},
      {small_terminal(30, 80), "\x1b[0m\x1b[26;1H\x1b[?25h"},
  };
  for (const Case& c : cases) {
    TerminalShadow shadow;
    // The shadow claims that the cursor is already at row 25, column 1, yet the move there must
    // still be sent: after a partly taken frame that position is not relied on.
    shadow.valid = true;
    shadow.row = 25;
    shadow.column = 1;
    std::string out;
    render_short_give_back(shadow, c.style, out);
    EXPECT_EQ(out, c.bytes) << c.style.rows;
    EXPECT_FALSE(shadow.valid);
  }
}

// Once the screen is cleared, a larger terminal is erased as a whole before the repaint
// (and again after an invalidation); one of the screen's own size never needs it.
TEST(TerminalRenderer, TheFirstClearErasesALargerTerminalAroundTheScreen) {
  TextScreen screen;
  TerminalShadow shadow;
  TerminalStyle large = small_terminal(30, 100);
  std::string before_clear = frame(screen, shadow, large);
  EXPECT_EQ(before_clear.find("\x1b[2J"), std::string::npos);
  // The flag stays set on the screen, which a frame cannot change, so it is the shadow that has to
  // remember that the erase was done.
  screen.cleared = true;
  std::string first = frame(screen, shadow, large);
  // The colours are reset before the erase, because many terminals fill erased cells with the
  // current background.
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;37;40m", 0), 0u) << first;
  EXPECT_EQ(frame(screen, shadow, large), "");
  invalidate_shadow(shadow);
  EXPECT_EQ(frame(screen, shadow, large).rfind("\x1b[0m\x1b[2J", 0), 0u);

  TerminalShadow exact;
  EXPECT_EQ(frame(screen, exact, TerminalStyle{}).find("\x1b[2J"), std::string::npos);
}

// NO_COLOR: the same cells, and no colour code but the terminal's own (blinking or not).
TEST(TerminalRenderer, WithoutColoursOnlyTheBlinkIsShown) {
  TextScreen screen;
  put(screen, 1, 1, 'A', 0x1E);
  put(screen, 1, 2, 'B', 0x4E);
  // Bit 7 of 0x9E is the blink. 'A' and 'B' differ in colour but get no code between them, and the
  // untouched fourth cell needs a reset to stop the blinking.
  put(screen, 1, 3, 'C', 0x9E);
  TerminalStyle style = small_terminal(1, 4);
  style.colour = false;
  TerminalShadow shadow;
  EXPECT_EQ(frame(screen, shadow, style), "\x1b[?25l\x1b[1;1H\x1b[0mAB\x1b[0;5mC\x1b[0m ");
}

TEST(TerminalRenderer, ScreenAsTextTrimsBlanksAndTrailingEmptyRows) {
  TextScreen screen;
  EXPECT_EQ(screen_as_text(screen), "");
  // Codes 0 and 255 are trimmed like blanks at the end of a row, whatever their background; the
  // blanks before the first glyph and the empty row 2 stay.
  put(screen, 1, 3, 201, 0x17);
  put(screen, 1, 4, 0, 0x17);
  put(screen, 1, 5, 255, 0x17);
  put(screen, 3, 1, 'E', 0x07);
  put(screen, 3, 2, 1, 0x07);
  put(screen, 3, 80, 0, 0x07);
  EXPECT_EQ(screen_as_text(screen), "  ╔\n\nE☺\n");
}

TEST(Cp437Glyphs, EveryShownCodeHasItsOwnCharacterAndComesBackFromIt) {
  const std::pair<int, char32_t> known[] = {{1, U'☺'},   {6, U'♠'},   {127, U'⌂'}, {128, U'Ç'},
                                            {176, U'░'}, {186, U'║'}, {205, U'═'}, {224, U'α'},
                                            {0, U' '},   {255, U' '}, {32, U' '}};
  for (auto [code, character] : known) {
    EXPECT_EQ(cp437_glyph(static_cast<std::uint8_t>(code)), character) << code;
  }
  // Text that leaves the screen has the no-break space that code page 437 defines.
  EXPECT_EQ(cp437_character(255), U'\u00A0');
  EXPECT_EQ(cp437_character(0), U'\0');
  for (int code = 1; code < 255; ++code) {
    EXPECT_EQ(cp437_character(static_cast<std::uint8_t>(code)),
              cp437_glyph(static_cast<std::uint8_t>(code)))
        << code;
  }
  // Coming back to the same code proves that no two codes share a glyph. 0 and 255 are left out
  // because both show as a blank, which belongs to code 32.
  for (int code = 1; code < 255; ++code) {
    EXPECT_EQ(cp437_code_for(cp437_glyph(static_cast<std::uint8_t>(code))), code) << code;
    char ascii = cp437_ascii_glyph(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(ascii >= 32 && ascii < 127) << code;
  }
  // A character that code page 437 does not have gives 0.
  EXPECT_EQ(cp437_code_for(U'€'), 0);
}

}  // namespace
