// The framed title screen: every cell and colour of both programs' title screens, the
// frame alone, and where titles of other lengths start.
#include "screen/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "support/scripted_console.h"

namespace {

const std::string H = "\xCD";  // double horizontal line
const std::string V = "\xBA";  // double vertical line

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// One letter per cell: b blank-on-blue 0x17, r red on blue 0x14, y yellow on blue 0x1E.
std::string colour_letters(const TextScreen& screen, int row) {
  // Rows and columns are counted from 1 but the arrays from 0, hence row - 1. An attribute other
  // than the three comes out as '?', which no expected string holds, so a wrong colour fails the
  // comparison.
  std::string letters;
  for (TextAttribute attribute : screen.attributes[row - 1]) {
    letters.push_back(attribute == 0x17   ? 'b'
                      : attribute == 0x14 ? 'r'
                      : attribute == 0x1E ? 'y'
                                          : '?');
  }
  return letters;
}

std::string letters(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// The three parts of the top line must fill the 59 columns between the corners: 15 + 29 + 15 for
// the marriage title, 14 + 31 + 14 for the person title. With 9 blanks before the frame, 2 corners
// and 10 blanks after it, that makes the 80 cells of a row.
void expect_title_screen(const std::string& title, int line_before, int line_after) {
  ScriptedConsole console;
  ConsoleInUse in_use(console);
  show_title_screen(title);
  const TextScreen& screen = the_screen();
  const int title_length = static_cast<int>(title.size());

  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string codes = blanks(80);
    std::string colours = letters('b', 80);
    if (row == 5) {
      codes = blanks(9) + "\xC9" + repeated(H, line_before) + title + repeated(H, line_after) +
              "\xBB" + blanks(10);
      // Each corner takes the colour of the line beside it, which adds 1 to both red runs; the
      // brackets belong to the title and are yellow.
      colours = letters('b', 9) + letters('r', 1 + line_before) + letters('y', title_length) +
                letters('r', line_after + 1) + letters('b', 10);
    } else if (row >= 6 && row <= 19) {
      codes = blanks(9) + V + blanks(59) + V + blanks(10);
      colours = letters('b', 9) + "r" + letters('b', 59) + "r" + letters('b', 10);
    } else if (row == 20) {
      codes = blanks(9) + "\xC8" + repeated(H, 59) + "\xBC" + blanks(10);
      colours = letters('b', 9) + letters('r', 61) + letters('b', 10);
    }
    EXPECT_EQ(row_codes(screen, row), codes) << "row " << row;
    EXPECT_EQ(colour_letters(screen, row), colours) << "row " << row;
  }
  // The title's yellow on blue stays in force, and the cursor waits at the start of the row below
  // the title, inside the frame's rows.
  EXPECT_EQ(screen.current_attribute, 0x1E);
  EXPECT_EQ(screen.cursor_row, 6);
  EXPECT_EQ(screen.cursor_column, 1);
}

TEST(TitleScreen, MarriageTitle) { expect_title_screen("[ CONVERT MARRIAGE PROGRAM  ]", 15, 15); }

TEST(TitleScreen, PersonTitle) { expect_title_screen("[  PERSON CONVERSION PROGRAM  ]", 14, 14); }

TEST(TitleScreen, TitleStartsAtColumn40LessHalfItsLengthCut) {
  // The half is cut to a whole number: 3 letters give 40 - 1 = 39, and 1 letter gives 40 - 0 = 40.
  // At 78 letters the start is 40 - 39 = 1, so the title runs over both upper corners.
  struct {
    std::string title;
    int column;
  } cases[] = {{"ABCD", 38}, {"ABC", 39}, {"A", 40}, {std::string(78, 'T'), 1}};
  for (const auto& c : cases) {
    ScriptedConsole console;
    ConsoleInUse in_use(console);
    show_title_screen(c.title);
    std::string row = row_codes(the_screen(), 5);
    // Searching for the first letter alone is enough, since the rest of row 5 holds blanks and
    // frame codes. find counts from 0, so column 38 is found at 37.
    EXPECT_EQ(row.find(c.title[0]), static_cast<std::size_t>(c.column - 1)) << c.title.size();
  }
}

TEST(TitleScreen, FrameKeepsTheColoursAndEndsAfterTheLastCorner) {
  ScriptedConsole console;
  ConsoleInUse in_use(console);
  // A colour that the title screen does not use, so a frame that set colours of its own would show
  // in the checks below.
  the_screen().current_attribute = 0x25;
  draw_title_frame();
  const TextScreen& screen = the_screen();
  EXPECT_EQ(screen.current_attribute, 0x25);
  // The upper left corner, row 5 and column 10; the next check takes the lower right one, row 20
  // and column 70.
  EXPECT_EQ(screen.attributes[4][9], 0x25);
  EXPECT_EQ(screen.attributes[19][69], 0x25);
  EXPECT_EQ(row_codes(screen, 12), blanks(9) + V + blanks(59) + V + blanks(10));
  EXPECT_EQ(screen.cursor_row, 20);
  EXPECT_EQ(screen.cursor_column, 71);
}

}  // namespace
