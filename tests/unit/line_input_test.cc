// The prompted line input: the editing keys, the 255-character limit, control codes in
// the echo, the prompt flags, the cursor shown only while typing, and the break.
#include "screen/line_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "run/break_key.h"
#include "screen/screen.h"
#include "support/scripted_console.h"
#include "support/thrown.h"

namespace {

// The trailing blank matters: the prompt has 25 characters, so from column 12 it fills columns 12
// to 36 and the echo begins in column 37.
const std::string PROMPT = "ENTER TARGET FILE NAME : ";
// The expected row lacks the prompt's trailing blank because row_text is compared without the
// blanks at a row's end.
const std::string PROMPT_ROW = std::string(11, ' ') + "ENTER TARGET FILE NAME :";
// With the first flag false, "? " follows the prompt; with the second true, Enter leaves the
// cursor where the typing ended.
constexpr PromptFlags PROGRAM_FLAGS{true, false};

struct CursorSeen {
  int row, column;
  bool visible;
};

// What one scripted input left behind. When a break ends the read, returned stays false and line
// and after_return keep their empty values, so a test of a break looks at waits and screen
// instead.
struct Typed {
  bool broken_off = false;  // the run was ended as by the break key
  std::string line;
  bool returned = false;
  CursorSeen after_return{};
  std::vector<CursorSeen> waits;  // the cursor at each key wait
  TextScreen screen;
};

CursorSeen cursor_now() {
  const TextScreen& s = the_screen();
  return {s.cursor_row, s.cursor_column, s.cursor_visible};
}

// The prompt at row 10, column 12, as person_convert asks for its target name.
Typed type_line(const std::vector<KeyPress>& keys, PromptFlags flags = PROGRAM_FLAGS,
                std::size_t break_at_key = SIZE_MAX) {
  Typed typed;
  ScriptedConsole console;
  console.keys = keys;
  // Runs before a key is handed over, with the number of keys delivered so far, so waits[n] is the
  // cursor after n keys have been echoed. The default break_at_key, SIZE_MAX, is a count no script
  // reaches.
  console.before_key_wait = [&](std::size_t delivered) {
    typed.waits.push_back(cursor_now());
    if (delivered == break_at_key) request_break();
  };
  // Declared after console and so destroyed before it.
  ConsoleInUse in_use(console);
  typed.broken_off = broken_off([&] {
    move_cursor(10, 12);
    Text line = read_prompted_line(PROMPT, flags);
    typed.line = std::string(line.view());
    typed.returned = true;
    typed.after_return = cursor_now();
  });
  // Taken outside the lambda, so that the screen of a broken-off run is kept too.
  typed.screen = the_screen();
  return typed;
}

std::vector<KeyPress> operator+(std::vector<KeyPress> a, const std::vector<KeyPress>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(LineInput, EditingKeys) {
  // The escape character is followed by \x63 for the letter c, since a plain c would be read as a
  // further hexadecimal digit of \x1b.
  struct {
    const char* keys;
    std::string line, echo;
  } cases[] = {
      {"\r", "", ""},
      {"abc\bd\r", "abd", "abd"},
      {"abcd\x1b\r", "", ""},
      {"\x1bxy\r", "xy", "xy"},
      {"\b\bx\r", "x", "x"},  // the prompt is never erased
      {"ab\x1b\x1b\x63\r", "c", "c"},
      {"3,4\r", "3,4", "3,4"},
      {"a \"b\" \r", "a \"b\" ", "a \"b\""},
  };
  for (const auto& c : cases) {
    Typed typed = type_line(keys_for(c.keys));
    SCOPED_TRACE(testing::Message() << "keys " << testing::PrintToString(std::string(c.keys)));
    EXPECT_FALSE(typed.broken_off);
    EXPECT_EQ(typed.line, c.line);
    // An echo needs the prompt's last blank put back before it; with no echo that blank is itself
    // at the row's end and drops out.
    EXPECT_EQ(row_text(typed.screen, 10), c.echo.empty() ? PROMPT_ROW : PROMPT_ROW + " " + c.echo);
    // Enter is not echoed and ends the line.
    EXPECT_EQ(typed.after_return.row, 11);
    EXPECT_EQ(typed.after_return.column, 1);
  }
}

TEST(LineInput, EscapeAndEraseGoBackOneCellPerCharacter) {
  // The echo starts in column 37, after the prompt at column 12.
  Typed escaped = type_line(keys_for("abcd\x1b\r"));
  // The last wait is the one for Enter, after Escape has taken back four cells: 41 - 4 = 37.
  EXPECT_EQ(escaped.waits.back().column, 37);
  EXPECT_EQ(escaped.waits[4].column, 41);

  // A tab echoes four blanks here, but erasing it goes back one cell only.
  Typed tabbed = type_line(keys_for("\t\b\r"));
  // The tab is a single character of the line, so one erase empties it although the cursor stays
  // three cells right of the start.
  EXPECT_EQ(tabbed.line, "");
  EXPECT_EQ(tabbed.waits[1].column, 41);
  EXPECT_EQ(tabbed.waits[2].column, 40);
}

TEST(LineInput, CursorLeftErasesAndKeysWithoutACharacterAddCodeZero) {
  Typed typed = type_line(keys_for("a") + std::vector<KeyPress>{cursor_left_key()} + keys_for("b") +
                          std::vector<KeyPress>{function_key()} + keys_for("c\r"));
  // The length is given because the zero code would otherwise end the literal after b.
  EXPECT_EQ(typed.line, std::string("b\0c", 3));
  EXPECT_EQ(row_codes(typed.screen, 10).substr(36, 4), std::string("b\0c ", 4));

  Typed on_empty = type_line(std::vector<KeyPress>{cursor_left_key()} + keys_for("\r"));
  EXPECT_EQ(on_empty.line, "");
  EXPECT_EQ(row_text(on_empty.screen, 10), PROMPT_ROW);
}

// The last 45 of the 300 keys are neither kept nor echoed, yet Enter still ends the line.
TEST(LineInput, KeepsTheFirst255Characters) {
  std::string typed_text;
  for (int i = 0; i < 300; ++i) typed_text.push_back(static_cast<char>('A' + i % 26));
  Typed typed = type_line(keys_for(typed_text + "\r"));
  EXPECT_EQ(typed.line, typed_text.substr(0, 255));
  // 44 characters fit after the prompt; the 45th wraps to row 11, column 1.
  EXPECT_EQ(row_codes(typed.screen, 10).substr(36), typed_text.substr(0, 44));
  // The 255 characters split as 44 + 80 + 80 + 51 over rows 10 to 13, which gives the offsets 44,
  // 124 and 204.
  EXPECT_EQ(row_codes(typed.screen, 11), typed_text.substr(44, 80));
  EXPECT_EQ(row_codes(typed.screen, 12), typed_text.substr(124, 80));
  EXPECT_EQ(row_text(typed.screen, 13), typed_text.substr(204, 51));
  EXPECT_EQ(row_text(typed.screen, 14), "");
  EXPECT_EQ(typed.after_return.row, 14);
  EXPECT_EQ(typed.after_return.column, 1);
}

// The form feed clears the prompt as well and puts the cursor at the top left, so xy lands in row
// 1 and Enter moves to row 2.
TEST(LineInput, ControlCodesActOnTheScreenAndStayInTheLine) {
  Typed typed = type_line(keys_for("ab\x0cxy\a\r"));
  EXPECT_EQ(typed.line, "ab\x0cxy\a");
  EXPECT_EQ(row_text(typed.screen, 1), "xy");
  for (int row = 2; row <= SCREEN_ROWS; ++row) EXPECT_EQ(row_text(typed.screen, row), "") << row;
  EXPECT_EQ(typed.after_return.row, 2);
}

TEST(LineInput, PromptFlags) {
  Typed asked = type_line(keys_for("ab\r"), PromptFlags{false, false});
  EXPECT_EQ(row_text(asked.screen, 10), std::string(11, ' ') + "ENTER TARGET FILE NAME : ? ab");
  EXPECT_EQ(asked.after_return.row, 11);

  Typed staying = type_line(keys_for("ab\r"), PromptFlags{true, true});
  EXPECT_EQ(staying.line, "ab");
  EXPECT_EQ(staying.after_return.row, 10);
  // The two letters fill columns 37 and 38.
  EXPECT_EQ(staying.after_return.column, 39);
}

TEST(LineInput, CursorIsShownOnlyWhileTyping) {
  Typed typed = type_line(keys_for("ab\r"));
  ASSERT_EQ(typed.waits.size(), 3u);
  for (const CursorSeen& wait : typed.waits) EXPECT_TRUE(wait.visible);
  EXPECT_FALSE(typed.after_return.visible);
}

TEST(LineInput, BreakWhileWaitingEndsTheRunWithoutALineEnd) {
  // The break is requested before the third key, so c is never echoed and the cursor stays in
  // column 39 of row 10.
  Typed typed = type_line(keys_for("abc\r"), PROGRAM_FLAGS, 2);
  EXPECT_TRUE(typed.broken_off);
  EXPECT_FALSE(typed.returned);
  EXPECT_EQ(row_text(typed.screen, 10), PROMPT_ROW + " ab");
  EXPECT_EQ(typed.screen.cursor_row, 10);
  EXPECT_EQ(typed.screen.cursor_column, 39);
}

TEST(LineInput, EndOfTheKeysEndsTheRunLikeTheBreakKey) {
  Typed typed = type_line(keys_for("ab"));
  EXPECT_TRUE(typed.broken_off);
  EXPECT_FALSE(typed.returned);
  EXPECT_EQ(row_text(typed.screen, 10), PROMPT_ROW + " ab");
}

// A device whose first waits are cut short by a signal that is not the break key.
struct InterruptedConsole : ScriptedConsole {
  int interruptions = 2;
  // An interrupted wait leaves key unset, so the caller must wait again before using it.
  KeyWait wait_key(const TextScreen& screen, KeyPress& key) override {
    if (interruptions > 0) {
      --interruptions;
      return KeyWait::INTERRUPTED;
    }
    return ScriptedConsole::wait_key(screen, key);
  }
};

TEST(LineInput, InterruptedWaitWithoutABreakWaitsAgain) {
  InterruptedConsole console;
  console.keys = keys_for("k");
  KeyPress key;
  ConsoleInUse in_use(console);
  EXPECT_FALSE(broken_off([&] { key = read_key(); }));
  EXPECT_EQ(key.character, 'k');
  // Zero shows that both interruptions were met before the key arrived.
  EXPECT_EQ(console.interruptions, 0);
}

}  // namespace
