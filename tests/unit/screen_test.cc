// The screen rules: wrapping and the line-fit rule, the deferred line break of rows 24
// and 25, scrolling of rows 1-24 only, the control codes, colours, the argument checks
// and the change tracking a renderer reads.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/scripted_console.h"
#include "support/thrown.h"

namespace {

// Drives the text screen through its public calls and compares cells, colours and cursor with what
// the screen rules ask for. A test either passes its steps to screen_after and studies the screen
// it returns, or keeps a ConsoleInUse alive and reads the_screen() and the scripted console's
// counters. Rows are often filled with letters first, A in row 1 to Y in row 25, so the letter
// found in a row tells how far it has scrolled. A cursor at row 24, column 0 stands for a line
// break still to be carried out. The last test stores each text in two ways and compares the
// results.
std::string letters(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

TEST(Screen, StartsBlankInLightGreyWithTheCursorHiddenAtTheTopLeft) {
  ScriptedConsole console;
  ConsoleInUse in_use(console);
  const TextScreen& screen = the_screen();
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      // Assertions that end the test here, so a wrong start state is reported once and not for
      // each cell.
      ASSERT_EQ(cell_at(screen, row, column).code, 32);
      ASSERT_EQ(cell_at(screen, row, column).attribute, 0x07);
    }
  }
  EXPECT_EQ(screen.current_attribute, 0x07);
  EXPECT_EQ(screen.cursor_row, 1);
  EXPECT_EQ(screen.cursor_column, 1);
  EXPECT_FALSE(screen.cursor_visible);
}

TEST(Screen, WriteTextWrapsAndFitsTheLine) {
  struct {
    int row, column, length;
    int first_row, first_column;  // where the first character lands
    int cursor_row, cursor_column;
  } cases[] = {
      {3, 70, 20, 4, 1, 4, 21},    // does not fit: a line end first
      {3, 61, 20, 3, 61, 4, 1},    // fits exactly
      {3, 70, 100, 3, 70, 5, 10},  // longer than a row: starts here and wraps
      {1, 2, 80, 2, 1, 3, 1},
      {1, 1, 81, 1, 1, 2, 2},
      {24, 61, 20, 24, 61, 24, 0},  // ends in the last cell of row 24: break deferred
      {25, 61, 20, 25, 61, 24, 0},
      {24, 70, 20, 24, 1, 24, 21},  // the line end of the line-fit rule scrolls
  };
  // The line-fit rule asks whether column + length - 1 passes 80. From column 70, 20 letters would
  // end at 89, so they start on the next row; from 61 they end at 80 and stay. A text longer than
  // 80 could not fit on any row and starts where the cursor is: 100 letters from column 70 take
  // 11, 80 and 9 cells and leave the cursor in column 10.
  for (const auto& c : cases) {
    std::string text = letters(c.length);
    TextScreen screen = screen_after([&] {
      move_cursor(c.row, c.column);
      write_text(text);
    });
    SCOPED_TRACE(testing::Message()
                 << "row " << c.row << " column " << c.column << " length " << c.length);
    // The text starts with "a", so this cell shows where the write began.
    EXPECT_EQ(cells(screen, c.first_row, c.first_column, 1), "a");
    EXPECT_EQ(screen.cursor_row, c.cursor_row);
    EXPECT_EQ(screen.cursor_column, c.cursor_column);
  }
}

TEST(Screen, LongTextWrapsOverThreeRows) {
  std::string text = letters(100);
  TextScreen screen = screen_after([&] {
    move_cursor(3, 70);
    write_text(text);
  });
  // Columns 70 to 80 take 11 letters, the next row 80 and the third the last 9. row_text leaves
  // off the blanks at the end of a row, while row_codes gives all 80 cells.
  EXPECT_EQ(row_text(screen, 3), std::string(69, ' ') + text.substr(0, 11));
  EXPECT_EQ(row_codes(screen, 4), text.substr(11, 80));
  EXPECT_EQ(row_text(screen, 5), text.substr(91));
  EXPECT_EQ(row_text(screen, 2), "");
  EXPECT_EQ(row_text(screen, 6), "");
}

TEST(Screen, TextEndingAtRow24Column80ScrollsOnlyWhenMoreIsWritten) {
  const std::string text = letters(20);
  // The text fills row 24 to its last cell, which leaves a break pending. Moving the cursor drops
  // it, so nothing scrolls and row 1 still holds its A.
  TextScreen moved = screen_after([&] {
    fill_rows_with_letters();
    move_cursor(24, 61);
    write_text(text);
    move_cursor(10, 10);
  });
  EXPECT_EQ(row_codes(moved, 1), std::string(80, 'A'));
  EXPECT_EQ(row_codes(moved, 24), std::string(60, 'X') + text);
  EXPECT_EQ(moved.cursor_row, 10);
  EXPECT_EQ(moved.cursor_column, 10);

  // The deferred break and the line end each scroll once.
  TextScreen ended = screen_after([&] {
    fill_rows_with_letters();
    move_cursor(24, 61);
    write_text(text);
    end_line();
  });
  // After two scrolls row 1 shows C, the text has gone from row 24 to 22, and the two rows that
  // came in are blank. Row 25 has no part in it.
  EXPECT_EQ(row_codes(ended, 1), std::string(80, 'C'));
  EXPECT_EQ(row_codes(ended, 22), std::string(60, 'X') + text);
  EXPECT_EQ(row_text(ended, 23), "");
  EXPECT_EQ(row_text(ended, 24), "");
  EXPECT_EQ(row_codes(ended, 25), std::string(80, 'Y'));
  EXPECT_EQ(ended.cursor_row, 24);
  EXPECT_EQ(ended.cursor_column, 1);
}

TEST(Screen, TextRunningOffRow24ScrollsAtOnceWithinTheWrite) {
  // At 90 letters the text is too long for the line-fit rule and starts in column 61. The first 20
  // fill row 24; since more follows in the same write, the break is not put off. The other 70 go
  // on the new row and leave the cursor in column 71.
  const std::string text = letters(90);
  TextScreen screen = screen_after([&] {
    fill_rows_with_letters();
    move_cursor(24, 61);
    write_text(text);
  });
  EXPECT_EQ(row_codes(screen, 1), std::string(80, 'B'));
  EXPECT_EQ(row_codes(screen, 23), std::string(60, 'X') + text.substr(0, 20));
  EXPECT_EQ(row_text(screen, 24), text.substr(20));
  EXPECT_EQ(row_codes(screen, 25), std::string(80, 'Y'));
  EXPECT_EQ(screen.cursor_row, 24);
  EXPECT_EQ(screen.cursor_column, 71);
}

TEST(Screen, Row25NeverScrolls) {
  TextScreen written = screen_after([] {
    fill_rows_with_letters();
    move_cursor(25, 75);
    write_text("123456");
    // The six digits end in column 80 of row 25 and leave a break pending. This letter sets it
    // off: rows 1 to 24 scroll, and the Z lands in row 24, not in row 25.
    write_text("Z");
  });
  EXPECT_EQ(row_codes(written, 25), std::string(74, 'Y') + "123456");
  EXPECT_EQ(row_codes(written, 1), std::string(80, 'B'));
  EXPECT_EQ(row_text(written, 24), "Z");
  EXPECT_EQ(row_codes(written, 23), std::string(80, 'X'));

  TextScreen ended = screen_after([] {
    fill_rows_with_letters();
    move_cursor(25, 5);
    set_colour(14, 1, COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
    end_line();
  });
  EXPECT_EQ(ended.cursor_row, 24);
  EXPECT_EQ(ended.cursor_column, 1);
  EXPECT_EQ(row_codes(ended, 1), std::string(80, 'B'));
  EXPECT_EQ(row_codes(ended, 25), std::string(80, 'Y'));
  // The row scrolled in is blank in the current colours; row 25 keeps its own.
  EXPECT_EQ(row_text(ended, 24), "");
  // The arrays count from 0, so index 23 is row 24. The attribute is the background times 16 plus
  // the foreground: 1 and 14 give 0x1E.
  EXPECT_EQ(ended.attributes[23][0], 0x1E);
  EXPECT_EQ(ended.attributes[24][0], 0x07);
}

TEST(Screen, ControlCodesMoveTheCursorAndStoreNothing) {
  struct {
    int row, column;  // column 0: a deferred break at row 24, after an 'x' in column 80
    int code;
    bool last_of_write;
    int to_row, to_column, scrolls;
  } cases[] = {
      {3, 5, 7, true, 3, 5, 0},
      {1, 1, 9, true, 1, 9, 0},
      {1, 5, 9, true, 1, 9, 0},
      {1, 9, 9, true, 1, 17, 0},
      {1, 73, 9, true, 2, 1, 0},
      {1, 80, 9, true, 2, 1, 0},
      {24, 75, 9, true, 24, 0, 0},
      {24, 75, 9, false, 24, 1, 1},
      {25, 77, 9, true, 24, 0, 0},
      {3, 5, 10, true, 4, 1, 0},
      {3, 5, 13, true, 4, 1, 0},
      {23, 5, 13, true, 24, 1, 0},
      {24, 5, 13, true, 24, 1, 1},
      {25, 5, 10, true, 24, 1, 1},
      {7, 7, 11, true, 1, 1, 0},
      {3, 5, 28, true, 3, 6, 0},
      {3, 80, 28, true, 4, 1, 0},
      {23, 80, 28, true, 24, 1, 0},
      {24, 80, 28, true, 24, 80, 0},
      {25, 80, 28, true, 25, 80, 0},
      {3, 5, 29, true, 3, 4, 0},
      {3, 1, 29, true, 2, 80, 0},
      {1, 1, 29, true, 1, 1, 0},
      {25, 1, 29, true, 24, 80, 0},
      {3, 5, 30, true, 2, 5, 0},
      {1, 5, 30, true, 1, 5, 0},
      {25, 5, 30, true, 24, 5, 0},
      {3, 5, 31, true, 4, 5, 0},
      {23, 5, 31, true, 24, 5, 0},
      {24, 5, 31, true, 24, 5, 0},
      {25, 5, 31, true, 25, 5, 0},
      // A deferred break is carried out before any code, control codes included.
      {24, 0, 7, true, 24, 1, 1},
      {24, 0, 13, true, 24, 1, 2},
      {24, 0, 29, true, 23, 80, 1},
      {24, 0, 31, true, 24, 1, 1},
  };
  // The table is run with a new console for each case, so the count of beeps starts at zero.
  for (const auto& c : cases) {
    ScriptedConsole console;
    ConsoleInUse in_use(console);
    fill_rows_with_letters();
    if (c.column == 0) {
      // A character in the last cell of row 24 leaves the break pending; no cursor move can set up
      // that state, since column 0 is refused.
      move_cursor(24, 80);
      put_character('x');
    } else {
      move_cursor(c.row, c.column);
    }
    // Whether more follows decides about a tab that fills row 24: as the last code it leaves the
    // break pending (column 0), otherwise the row scrolls at once.
    put_character(c.code, c.last_of_write);
    const TextScreen& screen = the_screen();
    SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.row << "," << c.column);
    EXPECT_EQ(screen.cursor_row, c.to_row);
    EXPECT_EQ(screen.cursor_column, c.to_column);
    // Row 10 starts as J and is not written to, so it counts the scrolls: K after one, L after
    // two.
    EXPECT_EQ(row_codes(screen, 10), std::string(80, static_cast<char>('J' + c.scrolls)));
    // Left out for cases that start in row 25, where a tab puts blanks over the letters.
    if (c.row != 25) {
      EXPECT_EQ(row_codes(screen, 25), std::string(80, 'Y'));
    }
    if (c.column == 0) continue;
    // The cell the code started from has moved up with its row: after a line end in row 24 its X
    // is found in row 23. Row 25 stays where it is.
    int start_row = c.row == 25 ? 25 : c.row - c.scrolls;
    std::string start = cells(screen, start_row, c.column, 1);
    // A tab blanks the cells it passes, the first included; the other codes must leave the letter
    // that was there.
    EXPECT_EQ(start, c.code == 9 ? " " : std::string(1, static_cast<char>('A' + c.row - 1)));
    EXPECT_EQ(console.beeps, c.code == 7 ? 1 : 0);
  }
}

TEST(Screen, TabWritesBlanksInTheCurrentColours) {
  TextScreen screen = screen_after([] {
    fill_rows_with_letters();
    set_colour(14, 1, COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
    move_cursor(2, 3);
    write_text("\t|");
  });
  // From column 3 the tab blanks six cells, up to the stop at column 9, where the bar goes. Column
  // 10, index 9 below, was not written and keeps its old colour.
  EXPECT_EQ(cells(screen, 2, 1, 11), "BB      |BB");
  EXPECT_EQ(screen.attributes[1][2], 0x1E);
  EXPECT_EQ(screen.attributes[1][9], 0x07);
}

TEST(Screen, OtherCodesAreShownAsGlyphs) {
  // Codes that are controls elsewhere, such as 8 and 27, have no effect of their own here: each
  // takes one cell and moves the cursor on by one.
  const int codes[] = {0, 6, 8, 14, 27, 32, 127, 255};
  for (int code : codes) {
    TextScreen screen = screen_after([code] {
      move_cursor(3, 5);
      // Built with a length of 1, because the code 0 in a plain literal would give an empty text.
      write_text(std::string(1, static_cast<char>(code)));
    });
    EXPECT_EQ(screen.codes[2][4], code);
    EXPECT_EQ(screen.cursor_column, 6) << code;
  }
}

TEST(Screen, FormFeedAndClearScreenBlankAllRowsInTheCurrentColours) {
  // Both ways of clearing have to leave the same screen, so they share one set of checks.
  const std::function<void()> clears[] = {[] { put_character(12); }, [] { clear_screen(); }};
  for (const auto& clear : clears) {
    TextScreen screen = screen_after([&] {
      fill_rows_with_letters();
      move_cursor(24, 80);
      put_character('x');  // a deferred break, dropped by the clearing
      set_colour(7, 1, COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
      clear();
    });
    // Covers row 25 as well: clearing is not held to the rows that scroll.
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
      for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
        ASSERT_EQ(cell_at(screen, row, column).code, 32);
        ASSERT_EQ(cell_at(screen, row, column).attribute, 0x17);
      }
    }
    EXPECT_EQ(screen.cursor_row, 1);
    EXPECT_EQ(screen.cursor_column, 1);
  }
}

TEST(Screen, WriteNumberWritesTheDisplayFormWithTheLineFitRule) {
  struct {
    double value;
    int row, column;
    const char* shown;
    int shown_row, shown_column, cursor_row, cursor_column;
  } cases[] = {
      {7, 12, 33, " 7 ", 12, 33, 12, 36},
      {-12, 1, 1, "-12 ", 1, 1, 1, 5},
      {0.5, 1, 1, " .5 ", 1, 1, 1, 5},
      {150, 1, 76, " 150 ", 1, 76, 2, 1},  // the trailing blank fills column 80
      {150, 1, 77, " 150 ", 2, 1, 2, 6},   // and counts for the fit
      {150, 24, 76, " 150 ", 24, 76, 24, 0},
  };
  // The form has a blank or a minus sign in front and a blank behind, and all of it counts for the
  // fit. " 150 " has 5 characters: from column 76 it ends at 80 and stays, from 77 it would end at
  // 81 and moves to the next row.
  for (const auto& c : cases) {
    TextScreen screen = screen_after([&] {
      move_cursor(c.row, c.column);
      write_number(c.value);
    });
    SCOPED_TRACE(testing::Message() << c.value << " at " << c.row << "," << c.column);
    EXPECT_EQ(
        cells(screen, c.shown_row, c.shown_column, static_cast<int>(std::string(c.shown).size())),
        c.shown);
    EXPECT_EQ(screen.cursor_row, c.cursor_row);
    EXPECT_EQ(screen.cursor_column, c.cursor_column);
  }
  // A value without a display form raises error 6, the overflow error, instead of being written.
  ScriptedConsole console;
  ConsoleInUse in_use(console);
  EXPECT_EQ(raised_error([] { write_number(std::numeric_limits<double>::infinity()); }), 6);
}

TEST(Screen, SetColourTakesTheGivenPartsOnly) {
  constexpr int FG = COLOUR_FOREGROUND_GIVEN;
  constexpr int BG = COLOUR_BACKGROUND_GIVEN;
  struct {
    TextAttribute before;
    int foreground, background, given;
    TextAttribute after;
  } cases[] = {
      {0x07, 7, 1, FG | BG, 0x17}, {0x17, 4, 0, FG, 0x14},        {0x14, 14, 0, FG, 0x1E},
      {0x1E, 7, 0, FG | BG, 0x07}, {0x07, 0, 9, BG, 0x17},        {0x17, 20, 0, FG, 0x94},
      {0x94, 0, 2, BG, 0xA4},      {0x94, 31, 15, FG | BG, 0xFF}, {0x94, 99, -7, 0, 0x94},
      {0x07, 5, 99, FG, 0x05},     {0x87, 99, 3, BG, 0xB7},
  };
  // The low four bits hold the foreground and the next three the background; a foreground of 16 or
  // more sets the top bit. So 20 on top of 0x17 gives 0x94: 4, the kept background 1, and the top
  // bit. Only three bits of a background are used, which makes 9 the same as 1. Setting the
  // background alone keeps the top bit, and a part not marked as given is neither used nor
  // checked, as 99 shows.
  for (const auto& c : cases) {
    TextAttribute after = 0;
    ScriptedConsole console;
    ConsoleInUse in_use(console);
    the_screen().current_attribute = c.before;
    set_colour(c.foreground, c.background, c.given);
    after = the_screen().current_attribute;
    EXPECT_EQ(after, c.after) << c.foreground << " on " << c.background << " given " << c.given;
  }

  // Cells already written keep their colours.
  TextScreen screen = screen_after([] {
    write_text("a");
    set_colour(4, 1, FG | BG);
  });
  EXPECT_EQ(screen.attributes[0][0], 0x07);
}

TEST(Screen, OutOfRangeArgumentsAreError5) {
  constexpr int FG = COLOUR_FOREGROUND_GIVEN;
  constexpr int BG = COLOUR_BACKGROUND_GIVEN;
  // Each call has one argument out of range and marks it as given where there is a choice. Pages
  // end at 3, foregrounds at 31 and backgrounds at 15.
  const std::function<void()> calls[] = {
      [] { move_cursor(0, 5); },
      [] { move_cursor(26, 1); },
      [] { move_cursor(5, 81); },
      [] { move_cursor(5, 0); },
      [] { set_colour(32, 0, FG); },
      [] { set_colour(-1, 0, FG); },
      [] { set_colour(0, 16, BG); },
      [] { set_colour(0, -1, BG); },
      [] { set_screen_mode(0, 1, 4, 0, ACTIVE_PAGE_GIVEN | SHOWN_PAGE_GIVEN); },
      [] { set_screen_mode(0, 1, 0, -1, SHOWN_PAGE_GIVEN); },
      [] { set_screen_mode(0, 1, -1, 0, ACTIVE_PAGE_GIVEN); },
      [] { set_screen_mode(1, 1, 0, 0, MODE_GIVEN); },
  };
  ScriptedConsole console;
  ConsoleInUse in_use(console);
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    EXPECT_EQ(raised_error(calls[i]), 5) << "call " << i;
  }
  // The limits themselves are accepted, and so are bad values that are not marked as given: the
  // shown page 9 and the mode 7. A result of 0 means that no error was raised.
  const std::function<void()> accepted[] = {
      [] { move_cursor(25, 80); },
      [] { move_cursor(1, 1); },
      [] { set_screen_mode(0, 1, 3, 9, ACTIVE_PAGE_GIVEN); },
      [] { set_screen_mode(7, 0, 0, 0, SHOWN_PAGE_GIVEN); },
  };
  for (std::size_t i = 0; i < std::size(accepted); ++i) {
    EXPECT_EQ(raised_error(accepted[i]), 0) << "call " << i;
  }
}

TEST(Screen, RejectedMoveLeavesTheCursorWhereItWas) {
  ScriptedConsole console;
  ConsoleInUse in_use(console);
  move_cursor(12, 7);
  EXPECT_EQ(raised_error([] { move_cursor(12, 81); }), 5);
  EXPECT_EQ(the_screen().cursor_row, 12);
  EXPECT_EQ(the_screen().cursor_column, 7);
}

TEST(Screen, ScreenModeOfTheProgramsKeepsWhatIsShown) {
  TextScreen screen = screen_after([] {
    set_colour(14, 1, COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
    move_cursor(3, 4);
    write_text("kept");
    // Asking for the mode already in use must not clear the screen, nor reset the colours or the
    // cursor.
    set_screen_mode(0, 1, 0, 0,
                    MODE_GIVEN | COLOUR_SWITCH_GIVEN | ACTIVE_PAGE_GIVEN | SHOWN_PAGE_GIVEN);
  });
  EXPECT_EQ(row_text(screen, 3), "   kept");
  EXPECT_EQ(screen.current_attribute, 0x1E);
  EXPECT_EQ(screen.cursor_row, 3);
  EXPECT_EQ(screen.cursor_column, 8);
}

TEST(Screen, TellsTheDeviceOncePerWrite) {
  ScriptedConsole console;
  ConsoleInUse in_use(console);
  const std::function<void()> writes[] = {
      [] { write_text(letters(20)); },  // the line-fit rule moves it to the next row
      [] { write_number(1234); },
      [] { end_line(); },
      [] { clear_screen(); },
  };
  // Puts the first write where 20 letters do not fit, so its line end and its text are two steps
  // that may cause only one call to the device.
  move_cursor(3, 70);
  for (const auto& write : writes) {
    console.screen_changes = 0;
    write();
    EXPECT_EQ(console.screen_changes, 1);
  }
  console.screen_changes = 0;
  // Moving the cursor, choosing colours and showing the cursor are not writes, and none of them
  // calls the device.
  move_cursor(24, 1);
  set_colour(4, 1, COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
  set_cursor_visible(true);
  EXPECT_EQ(console.screen_changes, 0);
}

// A device that draws at a bounded rate asks to hear of every few changes only; a signal
// that wants it (a stop, a resize) makes it hear of the very next change.
TEST(Screen, TheDeviceHearsOfTheChangesItAskedForAndAtOnceAfterASignal) {
  struct EveryThird : ScriptedConsole {
    std::vector<int> heard;  // the change counts at which it was told
    int changes = 0;
    int screen_changed(const TextScreen& screen) override {
      // The base class still has to be called, so that the scripted console keeps its own account
      // of the change.
      ScriptedConsole::screen_changed(screen);
      heard.push_back(changes);
      // The answer says how many changes later the device wants to be told again: told at 1, it
      // next hears of 4.
      return 3;
    }
  } console;
  ConsoleInUse in_use(console);
  for (console.changes = 1; console.changes <= 9; ++console.changes) {
    // Told at 4, the device would next hear of 7. The request brings that forward to 6, and the
    // count of three starts again from there, which gives 9.
    if (console.changes == 6) notice_next_change();
    end_line();
  }
  EXPECT_EQ(console.heard, (std::vector<int>{1, 4, 6, 9}));
}

TEST(Screen, BellIsPassedToTheDevice) {
  ScriptedConsole console;
  ConsoleInUse in_use(console);
  // Each bell code reaches the device by itself, even within one write, and none leaves a glyph in
  // row 1.
  write_text("\a\a");
  EXPECT_EQ(console.beeps, 2);
  EXPECT_EQ(row_text(the_screen(), 1), "");
}

}  // namespace

// Whether two screens agree cell by cell and in the cursor.
testing::AssertionResult same_screen(const TextScreen& actual, const TextScreen& expected) {
  // Stops at the first cell that differs and names it. The colours set for later writes and the
  // cursor's visibility are not compared.
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      const ScreenCell a = cell_at(actual, row, column);
      const ScreenCell e = cell_at(expected, row, column);
      if (a.code != e.code || a.attribute != e.attribute) {
        // The codes and attributes are turned into int so that the message shows numbers and not
        // raw characters.
        return testing::AssertionFailure()
               << "cell " << row << "," << column << " is " << int{a.code} << "/"
               << int{a.attribute} << ", not " << int{e.code} << "/" << int{e.attribute};
      }
    }
  }
  if (actual.cursor_row != expected.cursor_row || actual.cursor_column != expected.cursor_column) {
    return testing::AssertionFailure()
           << "cursor " << actual.cursor_row << "," << actual.cursor_column << ", not "
           << expected.cursor_row << "," << expected.cursor_column;
  }
  return testing::AssertionSuccess();
}

// The colours to write in, as set_colour takes them: yellow on blue (attribute 30), black
// on green (32, the code of a blank) and blinking white on white (255).
struct Colour {
  int foreground;
  int background;
};
constexpr Colour WRITING_COLOURS[] = {{14, 1}, {0, 2}, {31, 7}};

// Letters in light grey, `colour` to write in, the cursor at `row`, `column` (column 0:
// a break deferred at the end of row 24).
void prepare_screen(int row, int column, Colour colour = WRITING_COLOURS[0]) {
  set_colour(7, 0, COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
  clear_screen();
  fill_rows_with_letters();
  set_colour(colour.foreground, colour.background,
             COLOUR_FOREGROUND_GIVEN | COLOUR_BACKGROUND_GIVEN);
  if (column == 0) {
    move_cursor(24, 80);
    put_character('z');
  } else {
    move_cursor(row, column);
  }
}

// The line-fit rule and the bytes put one at a time, the last one ending the write.
void put_by_hand(const std::string& text) {
  const int length = static_cast<int>(text.size());
  // The same sum as in the line-fit rule, over all bytes, control codes included. With a break
  // pending the column is 0, so 20 letters give 19 and no line end is added: the first character
  // carries the break out itself.
  if (length <= SCREEN_COLUMNS && the_screen().cursor_column + length - 1 > SCREEN_COLUMNS) {
    put_character(13);
  }
  put_characters(text);
}

// However write_text and write_number store a text, the screen must end up as the
// general rules leave it: at the edges of rows 23-25, with control codes anywhere in the
// text, with shown codes below 32 and above 127, at every length around 2, 4, 8, 16, 32
// and 64 bytes, and in attributes 30, 32 and 255; then every byte 0-255 at every place of
// texts of up to 17 bytes and at the first, middle and last place of longer ones, and
// texts that end in a run of blanks or of code 255 of every length.
TEST(Screen, WritesLeaveWhatPuttingTheBytesOneByOneLeaves) {
  const std::string low_shown("\x01\x08\x0e\x1b\x00\x1f", 6);
  const std::vector<std::string> texts = {
      "",
      "x",
      letters(20),
      letters(80),
      letters(81),
      letters(10) + "\t" + letters(9),
      "\r" + letters(19),
      letters(19) + "\x1c",
      letters(79) + "\x1d",
      "\x1e",
      low_shown.substr(0, 5) + "\x1f" + letters(14),
      low_shown + letters(2),
      "\x80\xb0\xdb\xff" + letters(16),
      "\x1d" + letters(5),
      letters(3) + "\x0b",
      letters(7) + "\x0c",
      letters(8) + "\x0a",
      letters(16) + "\x09",
      letters(3),
      letters(4),
      letters(7),
      letters(8),
      letters(9),
      letters(15),
      letters(16),
      letters(17),
      letters(31),
      letters(32),
      letters(33),
      letters(64),
      letters(65),
  };
  const struct {
    double value;
    std::string form;
  } numbers[] = {{7, " 7 "}, {-12, "-12 "}, {150, " 150 "}, {1234567, " 1234567 "}};
  const int rows[] = {1, 23, 24, 25};
  const int columns[] = {1, 61, 70, 80};

  ScriptedConsole console;
  ConsoleInUse in_use(console);
  Colour colour = WRITING_COLOURS[0];
  auto compare = [&](int row, int column, const std::function<void()>& write,
                     const std::string& by_hand) {
    prepare_screen(row, column, colour);
    write();
    TextScreen written = the_screen();
    prepare_screen(row, column, colour);
    put_by_hand(by_hand);
    const testing::AssertionResult same = same_screen(written, the_screen());
    EXPECT_TRUE(same) << "row " << row << " column " << column << " colour " << colour.foreground
                      << "/" << colour.background << " text \"" << by_hand << "\"";
    return bool(same);
  };
  auto compare_all = [&](int row, int column) {
    for (const std::string& text : texts) {
      compare(
          row, column, [&] { write_text(text); }, text);
    }
    for (const auto& number : numbers) {
      compare(
          row, column, [&] { write_number(number.value); }, number.form);
    }
  };
  for (Colour writing : WRITING_COLOURS) {
    colour = writing;
    for (int row : rows) {
      for (int column : columns) compare_all(row, column);
    }
    compare_all(24, 0);
  }

  // The bytes themselves, at the top left and with a break deferred at the end of row 24.
  colour = WRITING_COLOURS[2];
  auto compare_text = [&](const std::string& text) {
    return compare(
               1, 1, [&] { write_text(text); }, text) &&
           compare(
               24, 0, [&] { write_text(text); }, text);
  };
  for (std::size_t length : {1, 2, 3, 8, 9, 17, 33, 65}) {
    std::string text = letters(static_cast<int>(length));
    std::vector<std::size_t> places = {0, length / 2, length - 1};
    if (length <= 17) {
      places.clear();
      for (std::size_t place = 0; place < length; ++place) places.push_back(place);
    }
    for (std::size_t place : places) {
      const char letter = text[place];
      for (int byte = 0; byte < 256; ++byte) {
        text[place] = static_cast<char>(byte);
        ASSERT_TRUE(compare_text(text)) << "byte " << byte << " at " << place;
      }
      text[place] = letter;
    }
    for (char run : {' ', '\xff'}) {
      for (std::size_t count = 1; count <= length; ++count) {
        ASSERT_TRUE(
            compare_text(letters(static_cast<int>(length - count)) + std::string(count, run)));
      }
    }
  }
}

namespace {

// Every code that shows (all but the ten that act), in order, made while compiling.
constexpr std::array<char, 246> SHOWN_CODES = [] {
  std::array<char, 246> codes{};
  std::size_t count = 0;
  for (int code = 0; code < 256; ++code) {
    if (!acts_on_screen(static_cast<std::uint8_t>(code))) codes[count++] = static_cast<char>(code);
  }
  return codes;
}();
constexpr std::string_view SHOWN_CODES_TEXT(SHOWN_CODES.data(), SHOWN_CODES.size());

}  // namespace

// A text checked for codes that act when the program is built (the loop's labels) is
// written as the same text checked as it is written, and as its bytes put one by one:
// every code that shows, blanks and code 255 at the end, where the text fits in the row
// and where it does not.
TEST(Screen, ATextCheckedWhenBuiltIsWrittenAsWhenCheckedAsWritten) {
  static constexpr ShownText TEXTS[] = {
      ShownText{SHOWN_CODES_TEXT.substr(0, 64)},
      ShownText{SHOWN_CODES_TEXT.substr(64, 64)},
      ShownText{SHOWN_CODES_TEXT.substr(128, 64)},
      ShownText{SHOWN_CODES_TEXT.substr(192)},
      ShownText{"FILE LENGTH "},
      ShownText{"ab      "},
      ShownText{"ab\xff\xff\xff"},
      ShownText{"\xff"},
  };
  ScriptedConsole console;
  ConsoleInUse in_use(console);
  for (const ShownText& text : TEXTS) {
    for (auto [row, column] :
         {std::pair{1, 1}, std::pair{24, 61}, std::pair{25, 80}, std::pair{24, 0}}) {
      prepare_screen(row, column, WRITING_COLOURS[2]);
      write_text(text);
      TextScreen checked_when_built = the_screen();
      prepare_screen(row, column, WRITING_COLOURS[2]);
      write_text(text.text);
      TextScreen checked_when_written = the_screen();
      prepare_screen(row, column, WRITING_COLOURS[2]);
      put_by_hand(std::string(text.text));
      EXPECT_TRUE(same_screen(checked_when_built, checked_when_written)) << row << "," << column;
      EXPECT_TRUE(same_screen(checked_when_built, the_screen())) << row << "," << column;
    }
  }
}
